#pragma once
#include <GL/glew.h>

#include <any>
#include <string>

#include "ulk/Box.h"
#include "ulk/MatrixSaver.h"
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/core/BoxGeometry.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// An axis-aligned body box in model space with its textured 24-vertex quad
// model, drawn through the object's model matrix. On solids the box also
// gives the volume (the mass of collision responses) and the centre.
template <typename B>
class Box : public B {
public:
    Box() : modelValid(false) {}

    // The model goes on the stream unchanged, random texture flips
    // included, so a restored object draws exactly what the writer drew.
    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        for (int i = 0; i < kBoxVertexCount; ++i)
            for (int k = 0; k < kBoxVertexFloats; ++k) ulk::writeInt32(out, model[i][k]);
        ulk::writeBool(out, modelValid);
        ulk::writeBox(out, box);
    }
    explicit Box(ulk::bistream& in) : B(in), modelValid(false) {
        for (int i = 0; i < kBoxVertexCount; ++i)
            for (int k = 0; k < kBoxVertexFloats; ++k) ulk::readInt32(in, model[i][k]);
        ulk::readBool(in, modelValid);
        ulk::readBox(in, box);
        checkRead(in, "Box::Box()");
    }

    void draw() override {
        ulk::ModelviewMatrixSaver saved;  // restored also when drawBox throws
        glMultMatrixf(this->getMatrix().m);
        drawBox();
    }

    // Extents multiplied y, then x, then z; a box with max below min on one
    // axis gives a negative volume.
    float getVolume() const {
        return (box.max.y - box.min.y) * (box.max.x - box.min.x) * (box.max.z - box.min.z);
    }
    ulk::vector4 getCenter() const {
        // getMatrix only rebuilds a cache.
        return ulk::matrix44::transform(const_cast<Box*>(this)->getMatrix(), box.getCenter());
    }

    virtual void setBox(const ulk::Box& b) {
        box = b;
        buildModel();
    }
    virtual void makeVertices(float positions[kBoxVertexCount][3], const ulk::vector4& max,
                              const ulk::vector4& min) {
        makeBoxVertices(positions, max, min);
    }
    virtual void makeNormals(float normals[kBoxVertexCount][3], const ulk::vector4&, const ulk::vector4&) {
        makeBoxNormals(normals);
    }
    virtual void makeTexcoords(float texcoords[kBoxVertexCount][2], const ulk::vector4&, const ulk::vector4&) {
        makeBoxTexcoords(texcoords);
    }
    virtual void drawBox() {
        if (!modelValid) return;
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, model);
        glDrawArrays(GL_QUADS, 0, kBoxVertexCount);
    }

    void buildModel() {
        float positions[kBoxVertexCount][3];
        float normals[kBoxVertexCount][3];
        float texcoords[kBoxVertexCount][2];
        makeVertices(positions, box.max, box.min);
        makeNormals(normals, box.max, box.min);
        makeTexcoords(texcoords, box.max, box.min);
        for (int i = 0; i < kBoxVertexCount; ++i) {
            float* v = model[i];
            v[0] = texcoords[i][0];
            v[1] = texcoords[i][1];
            v[2] = normals[i][0];
            v[3] = normals[i][1];
            v[4] = normals[i][2];
            v[5] = positions[i][0];
            v[6] = positions[i][1];
            v[7] = positions[i][2];
        }
        modelValid = true;
    }

    // Pointer form: a value of another type is answered and ignored.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setBox") {
            if (const ulk::Box* b = std::any_cast<ulk::Box>(value)) setBox(*b);
            return true;
        }
        return B::call(verb, value);
    }

    // u, v, normal x, y, z, position x, y, z per vertex; not set until
    // modelValid.
    float model[kBoxVertexCount][kBoxVertexFloats];
    bool modelValid;
    ulk::Box box;
};

}  // namespace zorvan

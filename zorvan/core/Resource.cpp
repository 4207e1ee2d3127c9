/*
 * Loads the game's assets from loose files, or from an archive that is unpacked one file at a
 * time. The constructor preloads the textures, sounds and shared vertex buffers into maps that the
 * getters look up, while shaders and music are made on request. Except for music, files are
 * located by find, whose caller holds a TemporaryFile so that an unpacked copy goes away after
 * loading.
 */
#include "zorvan/core/Resource.h"

#include <sys/stat.h>

#include <cstdio>

#include "ulk/Bitmap.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"

namespace zorvan {

namespace {
// Ends in a slash because names are appended to it as they are.
const std::string kFolder = "resource/";

// False for a folder as well as for a missing path, so find then turns to the archive.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Deletes an extracted file when loading is over, however it ended.
struct TemporaryFile {
    std::string path;
    bool active;
    ~TemporaryFile() {
        if (active) std::remove(path.c_str());
    }
};

// The sprite quad in the model's x = 0 plane: u, v, then x, y, z.
const float kPlane[4][5] = {
    {0, 0, 0, 1, 1},
    {0, 1, 0, -1, 1},
    {1, 1, 0, -1, -1},
    {1, 0, 0, 1, -1},
};
}  // namespace

// These names are also the map keys for getTexture. The bound must match the list: a missing entry
// would be a null pointer, from which find cannot make its string.
const char* const Resource::kTextures[17] = {
    "title.png", "damage.png", "warning.png", "lockon.png",  "gl.png",     "rgl.png",
    "ray.png",   "rray.png",   "laser.png",   "gravity.png", "flare.png",  "ring_r.png",
    "ring_b.png", "burner.png", "burnerb.png", "explode1.png", "explode2.png"};

const char* const Resource::kSounds[11] = {"explosion1.wav", "explosion2.wav", "explosion3.wav", "explosion4.wav",
                                           "explosion5.wav", "explosion6.wav", "lock.wav",       "warning.wav",
                                           "charge1.wav",    "charge2.wav",    "charge3.wav"};

Resource::Resource(const ResourceOptions& options) : options_(options) {
    // File, stream and extracter are built one on top of the other; the destructor takes them down
    // in reverse.
    archiveFile_.open(kFolder + "resource.qrb", std::ios::in | std::ios::binary);
    archiveStream_.reset(new ulk::biostream(archiveFile_));
    extracter_.reset(new ulk::QRBExtracter(*archiveStream_));

    for (const char* name : kTextures) {
        bool temporary = false;
        std::string path = find(name, "texture", &temporary);
        // Made before the decoding, so the unpacked copy is removed at the end of each pass, even
        // if loading throws.
        TemporaryFile guard{path, temporary};
        // A file that does not decode still gives a texture (it draws
        // blank), but the player is told which file is at fault.
        ulk::Bitmap bitmap;
        ulk::Texture* texture = new ulk::Texture();
        textures_[name] = texture;
        if (bitmap.load(path))
            texture->upload(bitmap);
        else
            std::fprintf(stderr, "%s: texture file is corrupt\n", path.c_str());
    }
    for (const char* name : kSounds) {
        bool temporary = false;
        std::string path = find(name, "sound", &temporary);
        TemporaryFile guard{path, temporary};
        // A sound the mixer cannot load is kept all the same: it never plays.
        Sound* sound = new Sound(options_.audio);
        sounds_[name] = sound;
        sound->load(path);
    }

    // A vertex is five 4-byte floats, hence 20 bytes.
    VertexBufferObject* plane = new VertexBufferObject(4, GL_T2F_V3F, 20, GL_STATIC_DRAW, options_.vertexBuffers);
    vertexBuffers_["plane"] = plane;
    plane->fill(kPlane);
    // Six faces of four corners make 24 vertices; the normal and position, six floats, make 24
    // bytes. The box below is 14 units on a side, centred on the origin.
    VertexBufferObject* cube = new VertexBufferObject(24, GL_N3F_V3F, 24, GL_STATIC_DRAW, options_.vertexBuffers);
    vertexBuffers_["cube"] = cube;
    cube->fill(makeBoxVertices(ulk::Box(ulk::vector4(-7, -7, -7, 1), ulk::vector4(7, 7, 7, 1))));
    // Eight floats a vertex, 32 bytes. It gets no contents here, unlike the two above.
    vertexBuffers_["generic"] = new VertexBufferObject(24, GL_T2F_N3F_V3F, 32, 0, options_.vertexBuffers);
}

Resource::~Resource() {
    extracter_.reset();
    archiveStream_.reset();
    archiveFile_.close();
    music_.reset();
    sounds_.clear();
    vertexBuffers_.clear();
    textures_.clear();
}

// A loose file wins over an archive entry of the same name. Since *temporary turns true only after
// a successful extraction, a loose file is never marked for deletion.
std::string Resource::find(const std::string& name, const char* kind, bool* temporary) {
    const std::string path = kFolder + name;
    *temporary = false;
    if (isRegularFile(path)) return path;
    if (!extracter_->exists(name)) throw Error(name + ": " + kind + " not found");
    if (!extracter_->extract(name, kFolder)) {
        // The entry alone tells a damaged archive from a file that could not
        // be written.
        ulk::bbuffer contents;
        // Unpacking to memory leaves the disk out of it: if this works, the writing was what
        // failed.
        if (!extracter_->get(name, contents)) throw Error(name + ": " + kind + " corrupt in the archive");
        throw Error(name + ": " + kind + " cannot be written to " + path);
    }
    *temporary = true;
    return path;
}

boost::intrusive_ptr<ulk::Texture> Resource::getTexture(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) throw Error(name + ": texture not found");
    return it->second;
}

boost::intrusive_ptr<IVertexBufferObject> Resource::getVertexBuffer(const std::string& name) {
    auto it = vertexBuffers_.find(name);
    // An unknown name is no error here, unlike in getTexture and getSound, so callers must be
    // ready for an empty pointer.
    return it == vertexBuffers_.end() ? nullptr : it->second;
}

boost::intrusive_ptr<ulk::VertexShader> Resource::getVertexShader(const std::string& name) {
    bool temporary = false;
    std::string path = find(name, "shader", &temporary);
    // Lives until the shader has been constructed from the path, then deletes an unpacked source.
    TemporaryFile guard{path, temporary};
    return new ulk::VertexShader(path);
}

boost::intrusive_ptr<ulk::FragmentShader> Resource::getFragmentShader(const std::string& name) {
    bool temporary = false;
    std::string path = find(name, "shader", &temporary);
    TemporaryFile guard{path, temporary};
    return new ulk::FragmentShader(path);
}

boost::intrusive_ptr<IMusic> Resource::getMusic(const std::string& name) {
    // Only one track through the manager at a time: the old one goes first.
    music_.reset();
    // The path is built directly, not through find, so a track has to be a loose file. The reset
    // above drops just the manager's reference; a caller still holding the old track keeps it
    // alive.
    music_ = new Music(kFolder + name, options_.audio);
    return music_;
}

boost::intrusive_ptr<ISound> Resource::getSound(const std::string& name) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) throw Error(name + ": sound not found");
    return it->second;
}

// The count starts at 0, so the returned pointer is the first holder.
boost::intrusive_ptr<IResource> createResource(const ResourceOptions& options) { return new Resource(options); }

}  // namespace zorvan

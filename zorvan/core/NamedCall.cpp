/*
 * Writes a std::any to a stream as a type name followed by its value, and turns such a pair back
 * into a std::any. Both directions search one table, kValueTypes: the writer by the type held, the
 * reader by the name it has just read. The matching row supplies the function that handles the
 * bytes. One row thus lets a type travel both ways, and its write and read functions must agree on
 * the byte layout. Failures end in an Error.
 */
#include "zorvan/core/NamedCall.h"

#include <string>
#include <typeinfo>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/TypeName.h"

namespace zorvan {

namespace {

// Each float element is its own 4-byte access.
template <size_t N>
void writeFloats(ulk::bostream& out, const float* f) {
    for (size_t i = 0; i < N; ++i) ulk::writeInt32(out, f[i]);
}
template <size_t N>
void readFloats(ulk::bistream& in, float* f) {
    for (size_t i = 0; i < N; ++i) ulk::readInt32(in, f[i]);
}

// The any_cast throws unless the value holds exactly T, so a table row must pair typeid(T) with
// writePlain<T>; serialize_any compares the types before it calls this.
template <typename T>
void writePlain(ulk::bostream& out, const std::any& v) {
    ulk::writeValue(out, std::any_cast<const T&>(v));
}
template <typename T>
std::any readPlain(ulk::bistream& in) {
    // The std::any returned holds T itself: a short 5 comes back as a short and not as an int,
    // which a later any_cast<short> depends on.
    T v = 0;
    ulk::readValue(in, v);
    return v;
}

void writeBoolValue(ulk::bostream& out, const std::any& v) { ulk::writeBool(out, std::any_cast<bool>(v)); }
std::any readBoolValue(ulk::bistream& in) {
    bool v = false;
    ulk::readBool(in, v);
    return v;
}

// wchar_t is 4 bytes here; streams carry one 16-bit unit.
void writeWChar(ulk::bostream& out, const std::any& v) {
    // Units up to 0xFFFF survive the round trip; of a larger value the low 16 bits go out, 0x1F600
    // as 0xF600.
    const uint16_t unit = static_cast<uint16_t>(std::any_cast<wchar_t>(v));
    ulk::writeValue(out, unit);
}
std::any readWChar(ulk::bistream& in) {
    uint16_t unit = 0;
    ulk::readValue(in, unit);
    // Without the cast the std::any would hold a uint16_t, and any_cast<wchar_t> on it would
    // throw.
    return static_cast<wchar_t>(unit);
}

void writeNarrow(ulk::bostream& out, const std::any& v) { ulk::writeString(out, std::any_cast<const std::string&>(v)); }
std::any readNarrow(ulk::bistream& in) {
    std::string s;
    ulk::readString(in, s);
    return s;
}
void writeWide(ulk::bostream& out, const std::any& v) { ulk::writeWString(out, std::any_cast<const std::wstring&>(v)); }
std::any readWide(ulk::bistream& in) {
    std::wstring s;
    ulk::readWString(in, s);
    return s;
}

// Takes x as the first of N consecutive floats, so N must equal the component count of V and the
// components must lie in order without gaps.
template <typename V, size_t N>
void writeVec(ulk::bostream& out, const std::any& v) {
    writeFloats<N>(out, &std::any_cast<const V&>(v).x);
}
template <typename V, size_t N>
std::any readVec(ulk::bistream& in) {
    V v;
    readFloats<N>(in, &v.x);
    return v;
}
// The same through the element array m: N is rows times columns, 9 for matrix33.
template <typename M, size_t N>
void writeMat(ulk::bostream& out, const std::any& v) {
    writeFloats<N>(out, std::any_cast<const M&>(v).m);
}
template <typename M, size_t N>
std::any readMat(ulk::bistream& in) {
    M m;
    readFloats<N>(in, m.m);
    return m;
}

// The reader compares the name character by character, so changing one makes streams written
// earlier unreadable.
struct ValueType {
    const std::type_info& type;
    const char* name;  // fixed text of the stream format
    void (*write)(ulk::bostream&, const std::any&);
    std::any (*read)(ulk::bistream&);
};

// In the order both sides try them.
const ValueType kValueTypes[] = {
    {typeid(char), "char", writePlain<char>, readPlain<char>},
    {typeid(unsigned char), "unsigned char", writePlain<unsigned char>, readPlain<unsigned char>},
    {typeid(short), "short", writePlain<short>, readPlain<short>},
    {typeid(unsigned short), "unsigned short", writePlain<unsigned short>, readPlain<unsigned short>},
    {typeid(int), "int", writePlain<int>, readPlain<int>},
    {typeid(unsigned int), "unsigned int", writePlain<unsigned int>, readPlain<unsigned int>},
    {typeid(float), "float", writePlain<float>, readPlain<float>},
    {typeid(double), "double", writePlain<double>, readPlain<double>},
    {typeid(bool), "bool", writeBoolValue, readBoolValue},
    {typeid(wchar_t), "wchar_t", writeWChar, readWChar},
    {typeid(std::string), "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >",
     writeNarrow, readNarrow},
    {typeid(std::wstring),
     "class std::basic_string<wchar_t,struct std::char_traits<wchar_t>,class std::allocator<wchar_t> >", writeWide,
     readWide},
    {typeid(ulk::vector2), "struct ulk::vector2", writeVec<ulk::vector2, 2>, readVec<ulk::vector2, 2>},
    {typeid(ulk::vector3), "struct ulk::vector3", writeVec<ulk::vector3, 3>, readVec<ulk::vector3, 3>},
    {typeid(ulk::vector4), "struct ulk::vector4", writeVec<ulk::vector4, 4>, readVec<ulk::vector4, 4>},
    {typeid(ulk::matrix22), "struct ulk::matrix22", writeMat<ulk::matrix22, 4>, readMat<ulk::matrix22, 4>},
    {typeid(ulk::matrix33), "struct ulk::matrix33", writeMat<ulk::matrix33, 9>, readMat<ulk::matrix33, 9>},
    {typeid(ulk::matrix44), "struct ulk::matrix44", writeMat<ulk::matrix44, 16>, readMat<ulk::matrix44, 16>},
};

}  // namespace

void serialize_any(ulk::bostream& out, const std::any& value) {
    if (!value.has_value()) {
        // The name goes out before the throw, here and for an unsupported type below, so a caller
        // that catches the Error is left with a stream that ends in a name without a value.
        ulk::writeString(out, "void");
        throw Error("serialize_any : void");
    }
    for (const ValueType& t : kValueTypes) {
        if (value.type() == t.type) {
            ulk::writeString(out, t.name);
            t.write(out, value);
            return;
        }
    }
    // Outside the set (an object pointer, a Box): the whole write fails.
    const std::string name = getTypeName(value.type());
    ulk::writeString(out, name);
    throw Error("serialize_any : " + name);
}

void deserialize_any(ulk::bistream& in, std::any& value) {
    std::string name;
    ulk::readString(in, name);
    // Checked before the search, so that a cut-off name is reported as truncation and not as an
    // unknown type.
    if (in.readFailed()) throw Error("deserialize_any : truncated stream");
    for (const ValueType& t : kValueTypes) {
        if (name == t.name) {
            // Read into a local first; value is replaced only once the stream has proved long
            // enough.
            std::any v = t.read(in);
            if (in.readFailed()) throw Error("deserialize_any : " + name + " : truncated stream");
            value = std::move(v);
            return;
        }
    }
    // "void" ends here too, as it has no row. The length of an unknown value cannot be told, so
    // the reader cannot skip it and go on.
    throw Error("deserialize_any : " + name);
}

}  // namespace zorvan

/*
 * Pins down the byte form of the std::any values that named calls carry: a type name followed by
 * the value. A table pairs each value with its name, its exact bytes and a check for the value
 * read back, and one loop runs the table through serialize_any() and deserialize_any(). The
 * remaining tests fix which values and names are refused, the error texts, and what buffer and
 * destination hold afterwards. The names are spelled out as literals because the text of
 * typeid(T).name() is implementation-defined.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/NamedCall.h"
#include "zorvan/core/support/FakeGame.h"

using namespace zorvan;
using zorvan::test::bytesOf;
using zorvan::test::hex;

namespace {

// A four-byte length, then the characters: "int" gives 3, 0, 0, 0, 'i', 'n', 't'.
std::vector<char> nameBytes(const std::string& name) {
    ulk::bbuffer b;
    ulk::writeString(b, name);
    return b.bytes();
}

std::vector<char> concat(std::vector<char> a, const std::vector<char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ValueCase {
    std::any value;
    std::string name;
    std::vector<char> valueBytes;
    std::function<bool(const std::any&)> same;  // value read back equals the one written
};

template <typename T>
std::function<bool(const std::any&)> equalTo(T v) {
    // The type is compared first, since any_cast<T> throws on a mismatch. The capture by value
    // lets the check outlive the argument.
    return [v](const std::any& a) { return a.type() == typeid(T) && std::any_cast<T>(a) == v; };
}

// Each element has its own value, i + 1 at index i, so a swapped or transposed order shows up in
// the bytes.
ulk::matrix22 m22() {
    ulk::matrix22 m;
    for (int i = 0; i < 4; ++i) m.m[i] = static_cast<float>(i + 1);
    return m;
}
ulk::matrix33 m33() {
    ulk::matrix33 m;
    for (int i = 0; i < 9; ++i) m.m[i] = static_cast<float>(i + 1);
    return m;
}
ulk::matrix44 m44() {
    ulk::matrix44 m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
    return m;
}

// Little-endian floats 1, 2, 3, ... n.
std::vector<char> floatsUpTo(int n) {
    ulk::bbuffer b;
    // Given a float, writeInt32 writes its four-byte float pattern, not a converted integer.
    for (int i = 1; i <= n; ++i) ulk::writeInt32(b, static_cast<float>(i));
    return b.bytes();
}

// N is the number of elements and must match M, as it bounds the loop over m.
template <typename M, int N>
std::function<bool(const std::any&)> sameMatrix(M m) {
    return [m](const std::any& a) {
        if (a.type() != typeid(M)) return false;
        // Casting to a const reference avoids copying the matrix out of the any.
        const M& r = std::any_cast<const M&>(a);
        for (int i = 0; i < N; ++i)
            if (r.m[i] != m.m[i]) return false;
        return true;
    };
}

// These names are part of the stream bytes, so each space counts, including the one before the
// final bracket.
const std::string kNarrow = "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >";
const std::string kWide =
    "class std::basic_string<wchar_t,struct std::char_traits<wchar_t>,class std::allocator<wchar_t> >";

std::vector<ValueCase> cases() {
    // A wchar_t takes two bytes, so 0x3042 becomes 0x42, 0x30. String lengths count characters,
    // not bytes: the wide string of two has length 2 and four bytes of text. The vector checks
    // look only at the last component; the byte comparisons in the test cover the others.
    return {
        {char('A'), "char", bytesOf({0x41}), equalTo<char>('A')},
        {static_cast<unsigned char>(200), "unsigned char", bytesOf({0xC8}), equalTo<unsigned char>(200)},
        {static_cast<short>(-2), "short", bytesOf({0xFE, 0xFF}), equalTo<short>(-2)},
        {static_cast<unsigned short>(0x1234), "unsigned short", bytesOf({0x34, 0x12}),
         equalTo<unsigned short>(0x1234)},
        {7, "int", bytesOf({7, 0, 0, 0}), equalTo<int>(7)},
        {7u, "unsigned int", bytesOf({7, 0, 0, 0}), equalTo<unsigned int>(7u)},
        {1.0f, "float", bytesOf({0, 0, 0x80, 0x3F}), equalTo<float>(1.0f)},
        {2.0, "double", bytesOf({0, 0, 0, 0, 0, 0, 0, 0x40}), equalTo<double>(2.0)},
        {true, "bool", bytesOf({1}), equalTo<bool>(true)},
        {L'\x3042', "wchar_t", bytesOf({0x42, 0x30}), equalTo<wchar_t>(L'\x3042')},
        {std::string("ab"), kNarrow, bytesOf({2, 0, 0, 0, 'a', 'b'}), equalTo<std::string>("ab")},
        {std::string(), kNarrow, bytesOf({0, 0, 0, 0}), equalTo<std::string>("")},
        {std::wstring(L"a\x3042"), kWide, bytesOf({2, 0, 0, 0, 'a', 0, 0x42, 0x30}),
         equalTo<std::wstring>(L"a\x3042")},
        {ulk::vector2(1, 2), "struct ulk::vector2", floatsUpTo(2),
         [](const std::any& a) { return a.type() == typeid(ulk::vector2) && std::any_cast<ulk::vector2>(a).y == 2; }},
        {ulk::vector3(1, 2, 3), "struct ulk::vector3", floatsUpTo(3),
         [](const std::any& a) { return a.type() == typeid(ulk::vector3) && std::any_cast<ulk::vector3>(a).z == 3; }},
        // w comes from the stream too, not from a default.
        {ulk::vector4(1, 2, 3, 4), "struct ulk::vector4", floatsUpTo(4),
         [](const std::any& a) { return a.type() == typeid(ulk::vector4) && std::any_cast<ulk::vector4>(a).w == 4; }},
        {m22(), "struct ulk::matrix22", floatsUpTo(4), sameMatrix<ulk::matrix22, 4>(m22())},
        {m33(), "struct ulk::matrix33", floatsUpTo(9), sameMatrix<ulk::matrix33, 9>(m33())},
        {m44(), "struct ulk::matrix44", floatsUpTo(16), sameMatrix<ulk::matrix44, 16>(m44())},
    };
}

}  // namespace

TEST(NamedCallValues, EveryTypeOfTheSetWritesItsNameAndValueAndReadsBack) {
    for (const ValueCase& c : cases()) {
        ulk::bbuffer out;
        serialize_any(out, c.value);
        EXPECT_EQ(hex(out.bytes()), hex(concat(nameBytes(c.name), c.valueBytes))) << c.name;

        // Starts with a value of string type, so the read has to replace whatever was held before.
        std::any read = std::string("former");
        deserialize_any(out, read);
        EXPECT_TRUE(c.same(read)) << c.name;
        // A read that stopped short or ran on would put the next item of a longer stream out of
        // step.
        EXPECT_EQ(out.tellRead(), out.size()) << c.name;
        ulk::bbuffer again;
        serialize_any(again, read);
        EXPECT_EQ(again.bytes(), out.bytes()) << c.name;
    }
}

TEST(NamedCallValues, IntSevenGolden) {
    ulk::bbuffer out;
    serialize_any(out, std::any(7));
    // Spelled out without nameBytes(), so a change in the string format that alters both sides of
    // the table test still fails here.
    EXPECT_EQ(hex(out.bytes()), hex(bytesOf({3, 0, 0, 0, 'i', 'n', 't', 7, 0, 0, 0})));
}

TEST(NamedCallValues, ValuesOutsideTheSetCannotBeWritten) {
    ulk::bbuffer out;
    try {
        serialize_any(out, std::any());
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "serialize_any : void");
    }
    // The name goes out before the value is refused, so it is in the buffer when the error is
    // raised.
    EXPECT_EQ(hex(out.bytes()), hex(nameBytes("void")));

    ulk::bbuffer box;
    EXPECT_THROW(serialize_any(box, std::any(ulk::Box())), Error);
    ulk::bbuffer ptr;
    EXPECT_THROW(serialize_any(ptr, std::any(static_cast<GameObject*>(nullptr))), Error);
    ulk::bbuffer wide;
    EXPECT_THROW(serialize_any(wide, std::any(7L)), Error);  // long is not in the set
}

TEST(NamedCallValues, UnknownTruncatedOrVoidNamesRaiseAndKeepTheFormerValue) {
    struct Case {
        std::vector<char> bytes;
        std::string text;
    };
    // "Int" shows that case matters. The float has two of its four bytes. The length 0x7FFFFFFF
    // fails within the name, so that error text names no type, whereas the string length 0xFFFF
    // fails within the value, after the type is known.
    const Case cases[] = {
        {nameBytes("long"), "deserialize_any : long"},
        {nameBytes("void"), "deserialize_any : void"},
        {nameBytes("Int"), "deserialize_any : Int"},
        {concat(nameBytes("float"), bytesOf({0, 0})), "deserialize_any : float : truncated stream"},
        {bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 'x'}), "deserialize_any : truncated stream"},
        {concat(nameBytes(kNarrow), bytesOf({0xFF, 0xFF, 0, 0, 'x'})),
         "deserialize_any : " + kNarrow + " : truncated stream"},
    };
    for (const Case& c : cases) {
        ulk::bbuffer in;
        in.bytes() = c.bytes;
        std::any value = 5;
        try {
            deserialize_any(in, value);
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.text);
        }
        // The cast throws if the held type has changed, so this checks type and value alike.
        EXPECT_EQ(std::any_cast<int>(value), 5) << c.text;
    }
}

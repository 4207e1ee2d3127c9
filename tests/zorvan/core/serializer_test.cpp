/*
 * Checks which exceptions belong to the Error family and how the one-way streams behave. A
 * Serializer takes writes and a Deserializer gives reads; the disabled side of each raises an
 * Error whose text names the call. The round trip copies the bytes from one to the other and reads
 * the fields back in the order they were written.
 */
#include <gtest/gtest.h>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Serializer.h"

TEST(Errors, NetworkErrorIsNotAGameError) {
    bool caughtAsError = false;
    bool caughtAsRuntime = false;
    try {
        // Both handlers are needed: NetworkError must slip past the inner one and be caught
        // outside as a plain std::runtime_error.
        try {
            throw zorvan::NetworkError("peer went away");
        } catch (const zorvan::Error&) {
            caughtAsError = true;
        }
    } catch (const std::runtime_error& e) {
        caughtAsRuntime = true;
        EXPECT_STREQ(e.what(), "peer went away");
    }
    EXPECT_FALSE(caughtAsError);
    EXPECT_TRUE(caughtAsRuntime);
    EXPECT_THROW(zorvan::throwError("x"), zorvan::Error);
}

TEST(Serializers, DisabledSidesRaiseTheirTexts) {
    zorvan::Serializer s;
    char c;
    try {
        s.read(&c, 1);
        FAIL();
    } catch (const zorvan::Error& e) {
        EXPECT_STREQ(e.what(), "Serializer::read()");
    }
    zorvan::Deserializer d;
    try {
        ulk::writeInt32(d, 1);
        FAIL();
    } catch (const zorvan::Error& e) {
        EXPECT_STREQ(e.what(), "Deserializer::write()");
    }
}

TEST(Serializers, DeserializerReadsWhatSerializerWrote) {
    zorvan::Serializer s;
    ulk::writeString(s, "state");
    ulk::writeInt32(s, int32_t(42));
    ulk::writeValue(s, int16_t(7));
    EXPECT_EQ(s.size(), 15);  // 4 + 5 + 4 + 2
    zorvan::Deserializer d;
    // Assigning the bytes is the whole transfer; the Deserializer then reads from the first byte.
    d.bytes() = s.bytes();
    std::string text;
    int32_t n = 0;
    int16_t m = 0;
    ulk::readString(d, text);
    ulk::readInt32(d, n);
    ulk::readValue(d, m);
    EXPECT_EQ(text, "state");
    EXPECT_EQ(n, 42);
    EXPECT_EQ(m, 7);
    EXPECT_TRUE(d.eof());
}

#pragma once
#include <cstdint>

namespace ulk {

// Input side of a byte stream. Values are little-endian in their natural
// width; see streamio.h for the value encodings.
class bistream {
public:
    virtual ~bistream() {}
    // True when all n bytes were delivered.
    virtual bool read(void* buffer, int32_t n) = 0;
    virtual int32_t tell() = 0;
    virtual void seek(int32_t position) = 0;
    virtual void seekRelative(int32_t offset) = 0;
    virtual int32_t size() = 0;
    virtual bool eof() = 0;
    virtual bool fail() = 0;

    // Bytes left to read, or -1 when the stream cannot tell (gzip).
    // Readers of lengths and counts check against it before allocating.
    virtual int64_t remaining() = 0;
    // Puts the stream into its failed state: a reader found a length or
    // count that the stream cannot hold. Every later read fails.
    virtual void markFailed() = 0;
    // True once a read came up short or markFailed() was called. Unlike
    // fail(), a read that ends exactly at the end of the data leaves it false,
    // so readers tell a truncated record from a complete one with it.
    virtual bool readFailed() = 0;
};

// Output side of a byte stream.
class bostream {
public:
    virtual ~bostream() {}
    virtual void write(const void* buffer, int32_t n) = 0;
    virtual int32_t tell() = 0;
    virtual void seek(int32_t position) = 0;
    virtual void seekRelative(int32_t offset) = 0;
};

namespace detail {
// The two sides share the names tell/seek/seekRelative but may keep separate
// positions; these forward each side to its own name.
class bistreamSide : public bistream {
public:
    int32_t tell() override { return tellRead(); }
    void seek(int32_t position) override { seekRead(position); }
    void seekRelative(int32_t offset) override { seekReadRelative(offset); }
    virtual int32_t tellRead() = 0;
    virtual void seekRead(int32_t position) = 0;
    virtual void seekReadRelative(int32_t offset) = 0;
};
class bostreamSide : public bostream {
public:
    int32_t tell() override { return tellWrite(); }
    void seek(int32_t position) override { seekWrite(position); }
    void seekRelative(int32_t offset) override { seekWriteRelative(offset); }
    virtual int32_t tellWrite() = 0;
    virtual void seekWrite(int32_t position) = 0;
    virtual void seekWriteRelative(int32_t offset) = 0;
};
}  // namespace detail

// Every concrete stream is both, so one object serves readers and writers.
// Call tell/seek through a bistream& or bostream&, or use the named forms.
class bstream : public detail::bistreamSide, public detail::bostreamSide {
public:
    bistream& in() { return *this; }
    bostream& out() { return *this; }
};

}  // namespace ulk

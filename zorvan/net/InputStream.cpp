/*
 * Queues 16-bit input words and plays them back one per update. push appends at the end while
 * update reads at cursor_, and words already played stay in the list, so a saved stream holds its
 * whole history. adjustDelay shifts the distance between the two ends by padding with zeros or by
 * making push discard words.
 */
#include "zorvan/net/InputStream.h"

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

void writeInputWords(ulk::bostream& out, const std::vector<uint16_t>& words) {
    ulk::writeInt32(out, static_cast<uint32_t>(words.size()));
    if (!words.empty()) out.write(words.data(), static_cast<int32_t>(words.size() * 2));
}

// A failed or rejected count leaves the list empty; callers detect it through checkRead.
void readInputWords(ulk::bistream& in, std::vector<uint16_t>& words) {
    words.clear();
    uint32_t count = 0;
    if (!ulk::readInt32(in, count).readFailed() && ulk::checkCount(in, count, 2)) {
        words.resize(count);
        if (count) in.read(words.data(), static_cast<int32_t>(count * 2));
    }
}

InputStream::InputStream() : cursor_(0), skip_(0) { words_.reserve(kReservedWords); }

InputStream::InputStream(ulk::bistream& in) : cursor_(0), skip_(0) {
    readRecord(in);
    readInputWords(in, words_);
    ulk::readInt32(in, cursor_);
    ulk::readInt32(in, skip_);
    checkRead(in, "InputStream::InputStream()");
    // A cursor past the words would take words the stream does not have; a
    // negative skip counter would pad without bound on the next delay change.
    if (cursor_ > words_.size() || skip_ < 0) throw Error("InputStream::InputStream() : bad cursor");
    words_.reserve(kReservedWords);
}

// A replay's stream only plays back what it holds: no room for more.
InputStream::InputStream(ulk::bistream& in, WordListForm) : cursor_(0), skip_(0) {
    readInputWords(in, words_);
    checkRead(in, "InputStream::InputStream()");
}

// With no unread word, current_ and previous_ both keep their values.
void InputStream::update() {
    if (cursor_ >= words_.size()) return;
    previous_ = current_;
    current_ = words_[cursor_];
    ++cursor_;
}

// The field order must match the reading constructor.
void InputStream::serialize(ulk::bostream& out) const {
    writeRecord(out);
    writeInputWords(out, words_);
    ulk::writeInt32(out, cursor_);
    ulk::writeInt32(out, skip_);
}

void InputStream::serializeWords(ulk::bostream& out) const { writeInputWords(out, words_); }

void InputStream::push(uint16_t word) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    words_.push_back(word);
}

// Pending skips cancel against added delay first: with skip_ 2, n = 5 appends three zeros, while n
// = -1 raises skip_ to 3. The 64-bit difference cannot overflow.
void InputStream::adjustDelay(int32_t n) {
    const int64_t d = static_cast<int64_t>(skip_) - n;
    if (d < 0) {
        skip_ = 0;
        words_.insert(words_.end(), static_cast<size_t>(-d), 0);
    } else {
        skip_ = static_cast<int32_t>(d);
    }
}

}  // namespace zorvan

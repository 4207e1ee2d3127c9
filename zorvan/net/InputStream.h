#pragma once
#include <cstdint>
#include <vector>

#include "ulk/bstream.h"
#include "zorvan/core/IInput.h"
#include "zorvan/net/BaseInput.h"

namespace zorvan {

// The word-list form: uint32 count, then the 2-byte words. Reading empties
// the list first; a count larger than the stream holds fails the stream.
void writeInputWords(ulk::bostream& out, const std::vector<uint16_t>& words);
void readInputWords(ulk::bistream& in, std::vector<uint16_t>& words);

// A player's whole sequence of words, one per frame, with a read cursor.
class InputStream : public BaseInput<IInputStream> {
public:
    // Room for about 73 minutes at 60 frames per second, so that a normal
    // match never reallocates while appending.
    static constexpr size_t kReservedWords = 0x40200;

    struct WordListForm {};
    static constexpr WordListForm kWordList{};

    InputStream();
    // Full form. Raises zorvan::Error on a short or inconsistent record.
    explicit InputStream(ulk::bistream& in);
    // Word-list form: cursor 0, both words 0, skip counter 0.
    InputStream(ulk::bistream& in, WordListForm);

    void update() override;
    // Full form: the two words, the word list, cursor, skip counter.
    void serialize(ulk::bostream& out) const override;
    virtual void serializeWords(ulk::bostream& out) const;

    // Drops the word while the skip counter is positive, else appends it.
    void push(uint16_t word);
    // The input delay changed by n frames: pads with zero words or drops
    // the next pushed words.
    void adjustDelay(int32_t n);

    uint32_t getCursor() const override { return cursor_; }
    uint32_t getWordCount() const override { return static_cast<uint32_t>(words_.size()); }
    int32_t getSkipCount() const { return skip_; }
    const std::vector<uint16_t>& getWords() const { return words_; }
    // The input clients set the padding at a match's start.
    std::vector<uint16_t>& getWords() { return words_; }

private:
    std::vector<uint16_t> words_;
    uint32_t cursor_;
    int32_t skip_;
};

}  // namespace zorvan

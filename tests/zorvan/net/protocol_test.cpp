/*
 * Pins the byte format of network messages by comparing what the writer produces with bytes
 * spelled out field by field, then feeding such bytes to the reader. Messages pass through small
 * helpers into a fresh buffer, either as a bare record or as a batch with greeting line and
 * message count, and come back as a message list or as the text of the error raised. Refused input
 * is covered as closely as good input: foreign greetings, unknown types, lengths beyond the data,
 * cut batches and oversized blobs. The tests share no state, but several also pass their bytes to
 * the corpus writer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Bytes.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/net/Protocol.h"

using namespace zorvan;
using nettest::Bytes;
using nettest::f32;
using nettest::raw;
using nettest::text;
using nettest::u32;

namespace {

// One bare record, without the greeting and count that batchBytes puts in front. readMessage can
// read it, readBatch cannot.
std::vector<uint8_t> wire(const NMessage& m) {
    ulk::bbuffer out;
    writeMessage(out, m);
    return nettest::contents(out);
}

std::vector<uint8_t> batchBytes(const MessageList& messages) {
    ulk::bbuffer out;
    composeBatch(messages, out);
    return nettest::contents(out);
}

// The list starts empty, so the result holds just this batch's messages. A NetworkError passes
// through to the caller.
MessageList readBytes(const std::vector<uint8_t>& bytes) {
    ulk::bbuffer in;
    nettest::fill(in, bytes);
    MessageList list;
    readBatch(in, list);
    return list;
}

// Turns the outcome into a string that a table can compare. Input that is accepted gives "no
// error", which matches no expected message; an exception of another type is not caught here and
// fails the test.
std::string readError(const std::vector<uint8_t>& bytes) {
    try {
        readBytes(bytes);
    } catch (const NetworkError& e) {
        return e.what();
    }
    return "no error";
}

// Takes the message by value and changes the copy. It serves makers such as makeNotice and
// makeChat, which have no sender parameter.
NMessage withSender(NMessage m, uint32_t sender) {
    m.setSender(sender);
    return m;
}

// Seeds of the fuzz corpus: every golden batch of this file, written when
// ZORVAN_WRITE_NET_CORPUS names a folder.
void seed(const std::string& name, const std::vector<uint8_t>& bytes) {
    const char* dir = std::getenv("ZORVAN_WRITE_NET_CORPUS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    // Binary mode keeps the greeting's line feed as one byte on platforms that translate line
    // ends; trunc replaces the seed of an earlier run.
    std::ofstream out(std::filesystem::path(dir) / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The values differ from field to field, so two fields swapped in the writer or reader show up.
// 1.5 is exact in a float and can be compared with ==.
GameSettings startSettings() {
    GameSettings s;
    s.level = 3;
    s.mode = 2;
    s.seed = 0x12345678;
    s.delay = 5;
    s.startWave = 4;
    s.minutes = 7;
    s.strength = 1.5f;
    return s;
}

// The name labels a failure and also becomes part of the seed's file name, so it must be unique in
// the table and valid in a path.
struct WireCase {
    const char* name;
    NMessage message;
    Bytes expected;
};

// One row for each type from 1 to 17. The expected bytes are written by hand and not with
// writeMessage, so a change made alike in writer and reader still fails. A new type needs a row
// here, a new count in the golden test and an entry in the size table.
std::vector<WireCase> wireCases() {
    ulk::bbuffer blob;
    blob.write("\x01\x02\x03", 3);
    return {
        {"query", NMessage::makeQuery("state"),
         Bytes() << u32(1)                // type QUERY
                 << u32(0)                // sender
                 << text("state", 64)},   // text, zero-filled
        {"notice", withSender(NMessage::makeNotice("new player"), 3),
         Bytes() << u32(2) << u32(3)      // NOTICE from SID 3
                 << text("new player", 64)},
        {"entry", NMessage::makeEntry("bob", 2, ulk::vector4(0.25f, 0.5f, 0.75f, 1.0f), 600),
         Bytes() << u32(3) << u32(2)      // ENTRY, SID 2
                 << text("bob", 16)       // name[16]
                 << f32(0.25f) << f32(0.5f) << f32(0.75f) << f32(1.0f)  // colour RGBA
                 << u32(600)},            // first frame of its input
        {"accept", NMessage::makeAccept(4), Bytes() << u32(4) << u32(4)},  // ACCEPT: sender only
        {"reject", NMessage::makeReject("network too lazy"),
         Bytes() << u32(5) << u32(0) << text("network too lazy", 64)},
        {"disconnect", NMessage::makeDisconnect(7), Bytes() << u32(6) << u32(7)},
        {"start", NMessage::makeStart(startSettings()),
         Bytes() << u32(7) << u32(0)      // START
                 << u32(3) << u32(2)      // level, mode
                 << u32(0x12345678)       // seed
                 << u32(5)                // delay
                 << u32(4) << u32(7)      // starting wave, minutes
                 << f32(1.5f)},           // core strength
        {"end", NMessage::makeEnd(), Bytes() << u32(8) << u32(0)},
        {"pause", withSender(NMessage::makePause(), 1), Bytes() << u32(9) << u32(1) << u32(0)},  // frame 0: no match
        {"resume", NMessage::makeResume(), Bytes() << u32(10) << u32(0) << u32(0)},
        {"state", NMessage::makeState(blob, 250),
         Bytes() << u32(11)               // STATE: no sender on the wire
                 << u32(3) << raw("\x01\x02\x03")  // blob length and bytes
                 << u32(250)},            // frame
        {"join", NMessage::makeJoin(2, 125), Bytes() << u32(12) << u32(2) << u32(125)},
        {"leave", NMessage::makeLeave(2, 900), Bytes() << u32(13) << u32(2) << u32(900)},
        {"ping", NMessage::makePing(3, 42), Bytes() << u32(14) << u32(3) << u32(42)},
        {"input", NMessage::makeInput(1, 0x0031, 17),
         Bytes() << u32(15) << u32(1)     // INPUT from SID 1
                 << u32(0x0031)           // the word in the low half
                 << u32(17)},             // previous frame took 17 ms
        {"chat", withSender(NMessage::makeChat("hi 'all'"), 2),
         Bytes() << u32(16) << u32(2) << text("hi \"all\"", 64)},  // quotes became double quotes
        {"delay", NMessage::makeDelay(7), Bytes() << u32(17) << u32(0) << u32(7)},
    };
}

TEST(Protocol, EveryTypeMatchesItsGoldenBytesAndReadsBackToTheSameBytes) {
    const auto cases = wireCases();
    // Catches a row dropped from the table, which the loop below would pass over in silence.
    ASSERT_EQ(17u, cases.size());
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = wire(c.message);
        EXPECT_EQ(c.expected.b, bytes);

        ulk::bbuffer in;
        nettest::fill(in, bytes);
        NMessage back;
        readMessage(in, back);
        EXPECT_EQ(c.message.getType(), back.getType());
        // Compares bytes instead of fields, which covers whatever travels. STATE's sender is not
        // on the wire, so it plays no part here.
        EXPECT_EQ(wire(back), bytes);
        // The reader must use up exactly its own record: in a batch, a byte left over would be
        // taken for the start of the next message's type.
        EXPECT_EQ(0, in.remaining());
        // The corpus gets a full batch, since the bare record has no greeting.
        seed(c.name, batchBytes(MessageList{c.message}));
    }
}

TEST(Protocol, WireSizesOfEachType) {
    // Pairs of type and bytes. Type and sender take 8, so a text message is 8 + 64 = 72, ENTRY is
    // 8 + 16 (name) + 16 (colour) + 4 (frame) = 44, and START is 8 + 7 * 4 = 36.
    const std::vector<std::pair<uint32_t, size_t>> sizes = {
        {1, 72}, {2, 72}, {3, 44}, {4, 8}, {5, 72}, {6, 8}, {7, 36}, {8, 8}, {9, 12},
        {10, 12}, {11, 12}, {12, 12}, {13, 12}, {14, 12}, {15, 16}, {16, 72}, {17, 12}};
    for (const auto& s : sizes) {
        NMessage m(s.first, 0);
        // An empty blob still writes its length: type 4 + length 4 + frame 4 = 12. STATE is the
        // one type here whose size depends on its content.
        if (s.first == NMessage::STATE) m = NMessage::makeState(ulk::bbuffer(), 0);  // empty blob
        EXPECT_EQ(s.second, wire(m).size()) << "type " << s.first;
    }
}

TEST(Protocol, FieldsReadBack) {
    auto list = readBytes(batchBytes({NMessage::makeEntry("carol", 5, ulk::vector4(1, 0, 0.5f, 1), 77),
                                      NMessage::makeStart(startSettings()), NMessage::makeInput(2, 0xABCD, 16)}));
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("carol", list[0].getName());
    EXPECT_EQ(5u, list[0].getSender());
    EXPECT_EQ(0.5f, list[0].getColor().z);
    EXPECT_EQ(77u, list[0].getEntryFrame());
    GameSettings s;
    // START carries seven numbers and no file name, so getSettings must leave this field as the
    // caller set it.
    s.file = "kept";
    list[1].getSettings(s);
    EXPECT_EQ("kept", s.file);
    EXPECT_EQ(3, s.level);
    EXPECT_EQ(2, s.mode);
    EXPECT_EQ(0x12345678, s.seed);
    EXPECT_EQ(5, s.delay);
    EXPECT_EQ(4, s.startWave);
    EXPECT_EQ(7, s.minutes);
    EXPECT_EQ(1.5f, s.strength);
    // The word has its top bit set: taken as a signed 16-bit value it would be -21555 and fail
    // here.
    EXPECT_EQ(0xABCD, list[2].getInputWord());
    EXPECT_EQ(16u, list[2].getFrameTime());
}

TEST(Protocol, StateFromTheWireHasSenderZeroAndItsOwnBlob) {
    ulk::bbuffer blob;
    blob.write("snap", 4);
    NMessage sent = NMessage::makeState(blob, 9);
    // This sender is set only to be lost: the record has no place for it, so the reader reports 0.
    sent.setSender(4);
    auto list = readBytes(batchBytes({sent}));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(0u, list[0].getSender());
    EXPECT_EQ(9u, list[0].getFrame());
    ASSERT_TRUE(list[0].getBlob());
    EXPECT_EQ(std::vector<char>({'s', 'n', 'a', 'p'}), list[0].getBlob()->bytes());
    // Compares the handles, not the contents: the message read must hold a buffer of its own.
    EXPECT_NE(sent.getBlob(), list[0].getBlob());
}

TEST(Protocol, EmptyBatchIsTheGreetingAndFourZeroBytes) {
    const std::vector<uint8_t> expected = Bytes() << raw("zorvan 104\n")  // greeting line
                                                  << u32(0);               // message count
    EXPECT_EQ(expected, batchBytes({}));
    EXPECT_TRUE(readBytes(expected).empty());
    seed("empty", expected);
}

TEST(Protocol, BatchKeepsTheOrderAndAppendsToTheList) {
    const MessageList sent = {NMessage::makeInput(1, 1, 16), NMessage::makeChat("x"), NMessage::makeDelay(3),
                              NMessage::makeEnd()};
    const auto bytes = batchBytes(sent);
    seed("four", bytes);
    ulk::bbuffer in;
    nettest::fill(in, bytes);
    // A message already in the list must stay in front, so sent[i] is found at list[i + 1] and the
    // total is 1 + 4 = 5.
    MessageList list{NMessage::makeAccept(9)};
    readBatch(in, list);
    ASSERT_EQ(5u, list.size());
    EXPECT_EQ(NMessage::ACCEPT, list[0].getType());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(wire(sent[i]), wire(list[i + 1]));
}

TEST(Protocol, ChatIsCutTo63BytesAndSingleQuotesBecomeDouble) {
    const std::string longText(100, 'a');
    auto list = readBytes(batchBytes({NMessage::makeChat(longText), NMessage::makeChat("it's 'q'")}));
    EXPECT_EQ(std::string(63, 'a'), list[0].getText());
    EXPECT_EQ("it\"s \"q\"", list[1].getText());
    // Other texts are cut too, and always keep a terminating zero.
    EXPECT_EQ(std::string(63, 'a'), NMessage::makeNotice(longText).getText());
    // These two read the message straight from its maker, so the cut happens there and not on the
    // wire. The name field has 16 bytes, which leaves 15 letters and the zero.
    EXPECT_EQ(std::string(15, 'b'), NMessage::makeEntry(std::string(20, 'b'), 1, ulk::vector4(), 0).getName());
}

// The makers cut at 63 bytes, so this record has to be built by hand. The reader must stop at the
// end of the field and not search for a zero beyond it.
TEST(Protocol, TextFieldWithoutZeroIsReadWhole) {
    const std::vector<uint8_t> bytes = Bytes() << raw("zorvan 104\n") << u32(1)  // one message
                                               << u32(16) << u32(2)             // CHAT from 2
                                               << raw(std::string(64, 'z'));    // no zero byte
    auto list = readBytes(bytes);
    EXPECT_EQ(std::string(64, 'z'), list[0].getText());
}

TEST(Protocol, ForeignGreetingsAndTypesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Only a well-formed greeting with another number earns the version message. Types 0 and 18
    // lie just outside the range 1 to 17. "count past the data" promises 1000 messages and holds
    // one END; "blob past the data" promises 100 bytes and is followed by 4.
    const std::vector<Case> cases = {
        {"old version", Bytes() << raw("zorvan 103\n") << u32(0), "version not matched"},
        {"no number", Bytes() << raw("zorvan\n") << u32(0), "protocol error"},
        {"other word", Bytes() << raw("hello 104\n") << u32(0), "protocol error"},
        {"no line feed", Bytes() << raw("zorvan 104"), "protocol error"},
        {"endless line", Bytes() << raw(std::string(4096, 'z')), "protocol error"},
        {"type 0", Bytes() << raw("zorvan 104\n") << u32(1) << u32(0) << u32(0), "protocol error"},
        {"type 18", Bytes() << raw("zorvan 104\n") << u32(1) << u32(18) << u32(0), "protocol error"},
        {"huge count", Bytes() << raw("zorvan 104\n") << u32(0xFFFFFFFFu), "protocol error"},
        {"count past the data", Bytes() << raw("zorvan 104\n") << u32(1000) << u32(8) << u32(0), "protocol error"},
        {"huge blob", Bytes() << raw("zorvan 104\n") << u32(1) << u32(11) << u32(0xFFFFFFF0u), "protocol error"},
        {"blob past the data", Bytes() << raw("zorvan 104\n") << u32(1) << u32(11) << u32(100) << u32(0),
         "protocol error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, readError(c.bytes)) << c.name;
        seed(std::string("bad-") + c.name, c.bytes);
    }
}

TEST(Protocol, EveryTruncationOfABatchIsAnErrorAndLeavesTheListAlone) {
    ulk::bbuffer blob;
    blob.write("abcdef", 6);
    const auto bytes = batchBytes({NMessage::makeEntry("dan", 1, ulk::vector4(1, 1, 1, 1), 0),
                                   NMessage::makeState(blob, 3), NMessage::makeChat("bye")});
    // Cuts at each length from 0 to one byte short of the whole batch, which is 15 + 44 + 18 + 72
    // = 149 bytes.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ulk::bbuffer in;
        nettest::fill(in, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        MessageList list{NMessage::makeEnd()};
        EXPECT_THROW(readBatch(in, list), NetworkError) << n << " bytes";
        // A cut inside the CHAT comes after a complete ENTRY and STATE, yet neither may reach the
        // list: a batch is delivered whole or not at all.
        EXPECT_EQ(1u, list.size());
    }
    // The uncut batch is accepted, so the errors above come from the cutting.
    EXPECT_EQ(3u, readBytes(bytes).size());
}

TEST(Protocol, BlobsOfOneBatchShareTheBound) {
    // Two STATE records that each fit the bound but not together: the second
    // length is refused before its bytes are awaited.
    const uint32_t half = kMaxBlobBytes / 2 + 1;
    ulk::bbuffer in;
    const std::vector<uint8_t> head = Bytes() << raw("zorvan 104\n") << u32(2) << u32(11) << u32(half);
    nettest::fill(in, head);
    std::vector<char> body(half, 0);
    in.write(body.data(), static_cast<int32_t>(body.size()));
    // The first record's frame, then the type and blob length of the second.
    const std::vector<uint8_t> tail = Bytes() << u32(0) << u32(11) << u32(half);
    in.write(tail.data(), static_cast<int32_t>(tail.size()));
    in.write(body.data(), static_cast<int32_t>(body.size()));
    // The first 4 bytes of the tail, a zero, serve as the second record's frame. With that the
    // batch is complete, so the error cannot come from missing data.
    in.write(tail.data(), 4);
    MessageList list;
    EXPECT_THROW(readBatch(in, list), NetworkError);
}

}  // namespace

/*
 * Pins down the two byte forms of a Session: form A, written by serialize, and form B, written by
 * writeReplay. Sessions from makeSession are written and compared with bytes spelled out by hand,
 * then read back and written again, which must give the same bytes. Form A keeps the stream's
 * position and the timing values, while form B leaves them out and a reader starts from defaults.
 * Both forms must raise Error when the input ends early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/Session.h"

using namespace zorvan;

namespace {

// Converts to unsigned char, so that bytes such as 0xFF compare equal to the literals even where
// plain char is signed.
std::vector<unsigned char> bytesOf(const ulk::bbuffer& b) {
    return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end());
}

// The stream holds the words 1 to the given count. The colour parts are exact in binary, so their
// bytes can be written out by hand. The leave frame is not set and keeps its default of -1.
boost::intrusive_ptr<Session> makeSession(int words) {
    boost::intrusive_ptr<InputStream> input(new InputStream());
    for (int i = 0; i < words; ++i) input->push(static_cast<uint16_t>(i + 1));
    boost::intrusive_ptr<Session> s(new Session(3, input, "bob", ulk::vector4(1.0f, 0.5f, 0.25f, 1.0f)));
    s->setResponseTime(40);
    s->setFrameTime(16);
    s->setStartFrame(600);
    s->setJoinFrame(610);
    return s;
}

TEST(SessionTest, NewSessionDefaults) {
    Session s(0, new InputStream(), "a");
    EXPECT_EQ(0, s.getResponseTime());
    EXPECT_EQ(5, s.getReserved());
    EXPECT_EQ(0, s.getFrameTime());
    EXPECT_EQ(0, s.getStartFrame());
    EXPECT_EQ(0, s.getJoinFrame());
    EXPECT_EQ(-1, s.getLeaveFrame());
    EXPECT_EQ(1.0f, s.getColor().w);
}

TEST(SessionTest, FormABytes) {
    auto s = makeSession(10);
    // One update takes the first word, so the record has current word 1 and the cursor stands at
    // 1.
    s->getStream()->update();
    ulk::bbuffer out;
    s->serialize(out);
    // stream 4 + 4 + 20 + 4 + 4, SID 4, name 4 + 3, two colours 32, six integers 24
    ASSERT_EQ(103u, out.bytes().size());
    const std::vector<unsigned char> bytes = bytesOf(out);
    const std::vector<unsigned char> tail = {
        0x03, 0x00, 0x00, 0x00,                                      // SID 3
        0x03, 0x00, 0x00, 0x00, 'b',  'o',  'b',                     // name
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,              // colour r 1.0, g 0.5
        0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3F,              // b 0.25, a 1.0
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,              // the colour again
        0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3F,              //
        0x28, 0x00, 0x00, 0x00,                                      // response time 40
        0x05, 0x00, 0x00, 0x00,                                      // reserved 5
        0x10, 0x00, 0x00, 0x00,                                      // frame time 16
        0x58, 0x02, 0x00, 0x00,                                      // start frame 600
        0x62, 0x02, 0x00, 0x00,                                      // join frame 610
        0xFF, 0xFF, 0xFF, 0xFF,                                      // leave frame -1
    };
    // The stream record takes the first 36 bytes, 20 of them for ten words of two bytes. The
    // remaining 67 are the session's own fields, integers with the low byte first: 600 is 0x258,
    // written 58 02 00 00.
    EXPECT_EQ(tail, std::vector<unsigned char>(bytes.begin() + 36, bytes.end()));
    // The stream record leads: current word 1, previous 0, count 10.
    EXPECT_EQ((std::vector<unsigned char>{0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8));

    // Writing the copy again shows that no field was lost or moved in reading. The cursor is
    // checked by itself and comes back as 1, not rewound.
    Session back(out);
    ulk::bbuffer again;
    back.serialize(again);
    EXPECT_EQ(bytes, bytesOf(again));
    EXPECT_EQ(1u, back.getStream()->getCursor());
    EXPECT_EQ(-1, back.getLeaveFrame());
}

TEST(SessionTest, FormBBytesAndRoundTrip) {
    auto s = makeSession(2);
    s->setLeaveFrame(900);
    // Moves the cursor to 1 before writing, so the check for 0 after reading shows that form B
    // does not carry it.
    s->getStream()->update();
    ulk::bbuffer out;
    s->writeReplay(out);
    const std::vector<unsigned char> expected = {
        0x03, 0x00, 0x00, 0x00, 'b', 'o', 'b',           // name
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,  // word list: 2 words, 1, 2
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,  // colour r, g
        0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3F,  // colour b, a
        0x03, 0x00, 0x00, 0x00,                          // SID 3
        0x58, 0x02, 0x00, 0x00,                          // start frame 600
        0x62, 0x02, 0x00, 0x00,                          // join frame 610
        0x84, 0x03, 0x00, 0x00,                          // leave frame 900
    };
    EXPECT_EQ(expected, bytesOf(out));

    // The bytes do not say which form they are, so the caller must pass kReplay. Response time 40
    // and frame time 16 were set on the writer but are not in this form, so the reader has 0 for
    // both.
    Session back(out, Session::kReplay);
    EXPECT_EQ(0, back.getResponseTime());
    EXPECT_EQ(5, back.getReserved());
    EXPECT_EQ(0, back.getFrameTime());
    EXPECT_EQ(0u, back.getStream()->getCursor());
    ulk::bbuffer again;
    back.writeReplay(again);
    EXPECT_EQ(expected, bytesOf(again));
}

// The leave frame is written as four 0xFF bytes and must come back as a signed value in either
// form.
TEST(SessionTest, LeaveFrameMinusOneSurvivesBothForms) {
    auto s = makeSession(1);
    ulk::bbuffer a;
    s->serialize(a);
    EXPECT_EQ(-1, Session(a).getLeaveFrame());
    ulk::bbuffer b;
    s->writeReplay(b);
    EXPECT_EQ(-1, Session(b, Session::kReplay).getLeaveFrame());
}

TEST(SessionTest, TruncatedFormsRaise) {
    auto s = makeSession(4);
    ulk::bbuffer a;
    s->serialize(a);
    ulk::bbuffer b;
    s->writeReplay(b);
    // With four words form A is 91 bytes long, so the cuts run from 0 to 84 and the whole form is
    // never tried. They fall in the stream record, the name, the colours and the integers.
    for (size_t n = 0; n < a.bytes().size(); n += 7) {
        ulk::bbuffer cut;
        cut.write(a.bytes().data(), static_cast<int32_t>(n));
        // The variable needs its name: Session(cut) alone as a statement would declare a new
        // variable called cut.
        EXPECT_THROW(Session x(cut), Error) << "form A cut at " << n;
    }
    // Form B is 51 bytes long here, so the last cut, at 50, lacks a single byte of the leave
    // frame.
    for (size_t n = 0; n < b.bytes().size(); n += 5) {
        ulk::bbuffer cut;
        cut.write(b.bytes().data(), static_cast<int32_t>(n));
        EXPECT_THROW(Session x(cut, Session::kReplay), Error) << "form B cut at " << n;
    }
    // A name length far beyond the bytes.
    ulk::bbuffer huge;
    // Form B begins with the name, so these bytes are read as its length, 0x0FFFFFFF or 268435455.
    // That is positive as a signed number, so a test for negative lengths would not stop it.
    const unsigned char len[] = {0xFF, 0xFF, 0xFF, 0x0F};
    huge.write(len, 4);
    EXPECT_THROW(Session x(huge, Session::kReplay), Error);
}

}  // namespace

/*
 * Steps screen overlays frame by frame in a small match and compares their fade levels, typed text
 * and stream bytes with values worked out by hand. An overlay needs no adding: constructing it
 * while the match exists is enough for match.step() to advance it, so the match is declared first.
 * The stream checks build the expected body with Bytes and wstr, compare it as hex text, then send
 * objects through the registry and back. The expected bytes depend on how many steps came before,
 * so adding or removing a step changes them.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using ruletest::Match;
using test::Bytes;
using test::hex;

// Wide text as the stream carries it: count, then 16-bit units.
Bytes& wstr(Bytes& b, const std::wstring& s) {
    // The count is in characters, not bytes: "ab\n" gives 3 and then 6 bytes, low byte first. Bits
    // above the sixteenth are dropped, so the helper suits text whose characters fit one 16-bit
    // unit.
    b.i32(static_cast<uint32_t>(s.size()));
    for (wchar_t c : s) b.u8(c & 0xFF).u8((c >> 8) & 0xFF);
    return b;
}

TEST(OverlaysTest, VeilAndFadesStopAtTheirTargets) {
    Match match;
    rule::deathmatch::Black* black = new rule::deathmatch::Black();
    rule::horde::FadeOut* over = new rule::horde::FadeOut(ulk::vector4(0, 0, 0, 0.8f));
    rule::horde::FadeOut* cleared = new rule::horde::FadeOut(ulk::vector4(1, 1, 1, 1));
    EXPECT_EQ(black->getDrawPriority(), 30.0f);
    int blackFull = 0, overFull = 0, clearedFull = 0;
    for (int i = 1; i <= 80; ++i) {
        match.step();
        if (!blackFull && black->alpha >= 0.6f) blackFull = i;
        if (!overFull && over->alpha >= 0.8f) overFull = i;
        if (!clearedFull && cleared->alpha >= 1.0f) clearedFull = i;
    }
    // Alpha grows by 0.02 a frame, so 0.6, 0.8 and 1.0 take 30, 40 and 50 frames. Repeated float
    // addition may cross the target a frame early or late, hence the tolerance of one.
    EXPECT_NEAR(blackFull, 30, 1);
    EXPECT_NEAR(overFull, 40, 1);
    EXPECT_NEAR(clearedFull, 50, 1);
    // Exact equality after 80 frames holds because alpha is set to the target itself, not left at
    // whatever the last addition gave.
    EXPECT_EQ(black->alpha, 0.6f);
    EXPECT_EQ(over->alpha, 0.8f);
    EXPECT_EQ(cleared->alpha, 1.0f);
}

TEST(OverlaysTest, ResultTypesOneCharacterPerFrameAndRestoresPartway) {
    Match match;
    const std::wstring text(120, L'x');
    rule::team_fortress::Result* result = new rule::team_fortress::Result(text);
    match.steps(50);
    EXPECT_EQ(result->shown.size(), 50u);
    rule::team_fortress::Result* copy = test::registryRoundTrip<rule::team_fortress::Result>(match, *result);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shown, std::wstring(50, L'x'));
    // The copy is stepped by the match as well, so both go from 50 to 120 characters here. The
    // extra step afterwards shows that typing stops at the end of the text.
    match.steps(70);
    EXPECT_EQ(result->shown, text);
    EXPECT_EQ(copy->shown, text);
    match.step();
    EXPECT_EQ(result->shown, text);
}

TEST(OverlaysTest, StreamForms) {
    Match match;
    rule::horde::Result* result = new rule::horde::Result(L"ab\n", ulk::vector4(1, 1, 1, 1));
    rule::horde::FadeOut* fade = new rule::horde::FadeOut(ulk::vector4(0, 0, 0, 0.8f));
    rule::deathmatch::Black* black = new rule::deathmatch::Black();
    match.step();
    Bytes r = Bytes().gameObject(result->getId()).vec4(0, 0, 0, 1).identity().u8(1);
    wstr(r, L"ab\n");                 // text
    wstr(r, L"a");                    // shown after one frame
    r.vec4(1, 1, 1, 1);               // colour
    EXPECT_EQ(hex(ruletest::bodyOf(*result)), hex(r.bytes));
    const std::vector<char> f = Bytes()
                                    .gameObject(fade->getId())
                                    .vec4(0, 0, 0, 1)
                                    .identity()
                                    .u8(1)
                                    .vec4(0, 0, 0, 0.8f)  // colour and target alpha
                                    .f32(0.02f)           // alpha
                                    .bytes;
    EXPECT_EQ(hex(ruletest::bodyOf(*fade)), hex(f));
    // The veil writes its alpha alone, since its target is not part of the record, while FadeOut
    // also carries its colour and target.
    EXPECT_EQ(hex(ruletest::bodyOf(*black)),
              hex(Bytes().gameObject(black->getId()).vec4(0, 0, 0, 1).identity().u8(1).f32(0.02f).bytes));
    EXPECT_NE(test::registryRoundTrip<rule::horde::Result>(match, *result), nullptr);
    EXPECT_NE(test::registryRoundTrip<rule::horde::FadeOut>(match, *fade), nullptr);
    EXPECT_NE(test::registryRoundTrip<rule::deathmatch::Black>(match, *black), nullptr);
    // The two veils and results are distinct classes in snapshots.
    rule::team_fortress::Black* other = new rule::team_fortress::Black();
    match.step();
    EXPECT_NE(test::registryRoundTrip<rule::team_fortress::Black>(match, *other), nullptr);
    // Comparing just the start of the records keeps later differences, such as field values, from
    // satisfying the check.
    EXPECT_NE(hex(test::recordOf(*other).bytes()).substr(0, 60), hex(test::recordOf(*black).bytes()).substr(0, 60));
}

TEST(OverlaysTest, WaveAnnounceFadesTheOldBannerThenTypes) {
    Match match;
    rule::horde::WaveAnnounce* a = new rule::horde::WaveAnnounce();
    a->setWave(1);
    match.step();
    EXPECT_EQ(a->current, L"wave 1");
    EXPECT_EQ(a->shown, L"w");
    EXPECT_EQ(a->alpha, 1.0f);
    match.steps(10);
    EXPECT_EQ(a->shown, L"wave 1");
    a->setWave(12);
    match.steps(99);
    EXPECT_EQ(a->current, L"wave 1");
    int frames = 99;
    // The bound of 200 ends the loop if the new banner never comes; the frame check below then
    // fails instead of the test hanging.
    while (a->current != L"wave 12" && frames < 200) {
        match.step();
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1);
    // The frame that swaps the banner also types its first character, so shown is already "w" and
    // pending is empty in the bytes below.
    EXPECT_EQ(a->shown, L"w");

    Bytes b = Bytes().gameObject(a->getId()).vec4(0, 0, 0, 1).identity().u8(1);
    wstr(b, L"wave 12");  // current
    wstr(b, L"w");        // shown
    wstr(b, L"");         // pending
    b.f32(10).f32(5).f32(1);
    EXPECT_EQ(hex(ruletest::bodyOf(*a)), hex(b.bytes));
    EXPECT_NE(test::registryRoundTrip<rule::horde::WaveAnnounce>(match, *a), nullptr);
}

TEST(OverlaysTest, HostileWideStringCountsRaise) {
    Match match;
    rule::deathmatch::Result* result = new rule::deathmatch::Result(L"abc");
    // This single step leaves one character in shown, and the offset below counts on that one
    // two-byte unit.
    match.step();
    ulk::bbuffer full;
    SerializeObject(full, *result);
    std::vector<char> bytes = full.bytes();
    // The text's count sits 14 bytes before the end: count, 3 units, shown.
    const size_t at = bytes.size() - 4 - 2 * 1 - 4 - 2 * 3;
    // The count is little-endian, so this is its highest byte: 3 becomes 0x7F000003, over two
    // billion units and still positive as a signed number. The reader has to raise an error rather
    // than try to read that much.
    bytes[at + 3] = 0x7F;  // an enormous count
    ulk::bbuffer b;
    b.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_THROW(DeserializeObject(b), Error);
}

}  // namespace
}  // namespace zorvan

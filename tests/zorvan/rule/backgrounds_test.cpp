// Stage backgrounds without drawing: fade cover, blocks, layouts, updates
// and stream forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/BackgroundBase.h"
#include "zorvan/rule/DeathmatchBackground.h"
#include "zorvan/rule/HordeBackground.h"
#include "zorvan/rule/TeamFortressBackground.h"
#include "zorvan/rule/TitleBackground.h"
#include "zorvan/rule/support/BackgroundKit.h"

using namespace zorvan;
using namespace zorvan::bgtest;
namespace horde = zorvan::rule::horde;
namespace deathmatch = zorvan::rule::deathmatch;
namespace team_fortress = zorvan::rule::team_fortress;

namespace {

// Sizes of the parts every block record starts with.
constexpr size_t kPositionBytes = 16 + 64 + 1;          // position, matrix, dirty flag
// 801 bytes: six faces of four corners make 24 vertices of 8 floats (768), then the flag and two
// corners of 16 bytes.
constexpr size_t kBoxBytes = 24 * 8 * 4 + 1 + 32;      // model, valid flag, box corners
// Written by the horde, team fortress and title blocks; the deathmatch block has no such field in
// its record.
constexpr size_t kDirectionBytes = 16;
// id, empty message queue (4-byte count), killed, destroyed.
constexpr size_t kGameObjectBytes = 4 + 4 + 1 + 1;

// The phase is a global switch, so it is reset by a destructor: a failed ASSERT leaves the test
// early and would otherwise carry the late phase into the next one.
class LatePhase {
public:
    explicit LatePhase(bool on) { setLatePhase(on); }
    // Always switches to off and does not restore an earlier value, so these guards should not be
    // nested.
    ~LatePhase() { setLatePhase(false); }
};

// Reads the record back through the registry and checks that the copy
// writes exactly the bytes it was read from.
template <typename T>
T* roundTrip(BgMatch& game, const GameObject& object) {
    ulk::bbuffer b;
    SerializeObject(b, object);
    GameObject* read = DeserializeObject(b);
    EXPECT_NE(read, nullptr);
    // Null if the registry built another class than the caller asked for.
    T* typed = dynamic_cast<T*>(read);
    EXPECT_NE(typed, nullptr);
    // The copy is handed to the match because nothing in the test deletes it.
    game.adopt(read);
    ulk::bbuffer again;
    SerializeObject(again, *read);
    // Comparing whole records catches a field that is skipped, swapped or changed by reading,
    // without naming the fields one by one.
    EXPECT_EQ(again.bytes(), b.bytes());
    // May be null after a failed check above, so callers assert on it before use.
    return typed;
}

}  // namespace

TEST(BackgroundBase, FadeCoverLastsOneSecond) {
    BgMatch game;
    BackgroundBase* bg = new BackgroundBase();
    // Constructing the background is enough to add it to the match's object list.
    ASSERT_EQ(game.getObjects().size(), 1u);
    EXPECT_EQ(bg->getKind(), kKindEffect);
    EXPECT_EQ(bg->getDrawPriority(), 0.0f);
    EXPECT_EQ(bg->fadeState, 1);
    EXPECT_EQ(bg->fade, 1.0f);
    // Each update takes off a sixtieth, so 30 of them leave 0.5 within rounding.
    for (int i = 0; i < 30; ++i) bg->onUpdate(nullptr);
    EXPECT_NEAR(bg->fade, 0.5f, 1e-5f);
    // Goes on from 30, giving 60 updates in total; the state must still say fading because the
    // remainder is not exactly zero.
    for (int i = 30; i < 60; ++i) bg->onUpdate(nullptr);
    EXPECT_EQ(bg->fadeState, 1) << "single precision leaves a sliver after 60 steps";
    bg->onUpdate(nullptr);
    EXPECT_EQ(bg->fadeState, 0);
    EXPECT_EQ(bg->fade, 0.0f);
    // One update past the end: the fade has to stay at 0 and not run below it.
    bg->onUpdate(nullptr);
    EXPECT_EQ(bg->fade, 0.0f);
}

TEST(BackgroundBase, StreamFormAfterThePositionedBase) {
    BgMatch game;
    BackgroundBase* bg = new BackgroundBase();
    bg->step();  // handles the construct message
    // Stops halfway, so that the fade written to the stream differs from both its start and its
    // end value.
    for (int i = 0; i < 30; ++i) bg->onUpdate(nullptr);
    const std::vector<char> bytes = bytesOf(*bg);
    const std::vector<char> expected = Bytes()
                                           .i32(1)          // fadeState: still fading
                                           .f32(bg->fade)   // fade
                                           .bytes;
    EXPECT_EQ(tail(bytes, 8), expected);
    // 10 + 81 + 8 = 99 bytes, so nothing else is written between or after the parts.
    EXPECT_EQ(bytes.size(), kGameObjectBytes + kPositionBytes + 8);
    // The game object part, then the position (0, 0, 0, 1).
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + kGameObjectBytes + 16),
              Bytes()
                  .i32(static_cast<int32_t>(bg->getId()))  // id
                  .i32(0)                                   // message queue: empty
                  .u8(0)                                    // killed
                  .u8(0)                                    // destroyed
                  .vec4(0, 0, 0, 1)                         // position
                  .bytes);

    ulk::bbuffer in;
    in.write(bytes.data(), bytes.size());
    std::unique_ptr<BackgroundBase> copy(new BackgroundBase(in));
    EXPECT_EQ(copy->fadeState, 1);
    EXPECT_EQ(copy->fade, bg->fade);
    // Writing the copy again covers the inherited fields too, which are not compared singly.
    EXPECT_EQ(bytesOf(*copy), bytes);

    // One byte short cuts into the last float; the reader must throw instead of returning a
    // half-filled object.
    ulk::bbuffer cut;
    cut.write(bytes.data(), bytes.size() - 1);
    EXPECT_THROW(BackgroundBase{cut}, Error);
}

TEST(BackgroundBlocks, StreamFormsOfTheFourClasses) {
    horde::Background::Block h;
    // The four velocities and flags set here differ from a freshly built block's neighbours in the
    // record, so a misplaced field shows in the tail checks.
    h.velocity = ulk::vector4(0, 0, 4, 1);
    h.noWrap = 1;
    deathmatch::Background::Block d;
    d.velocity = ulk::vector4(0, 0, -7, 1);
    team_fortress::Background::Block t;
    t.velocity = ulk::vector4(0, 0, 5, 1);
    title::Background::Block s;
    s.velocity = ulk::vector4(0, 0, 4, 1);

    const std::vector<char> hb = bytesOf(h), db = bytesOf(d), tb = bytesOf(t), sb = bytesOf(s);
    // Horde is 81 + 801 + 16 + 16 + 1 = 915 bytes, deathmatch without the direction 899, and team
    // fortress without the noWrap byte 914.
    EXPECT_EQ(hb.size(), kPositionBytes + kBoxBytes + kDirectionBytes + 16 + 1);
    EXPECT_EQ(db.size(), kPositionBytes + kBoxBytes + 16 + 1);
    EXPECT_EQ(tb.size(), kPositionBytes + kBoxBytes + kDirectionBytes + 16);
    EXPECT_EQ(sb.size(), tb.size()) << "the title block shares the team fortress form";
    EXPECT_EQ(tail(hb, 17), Bytes().vec4(0, 0, 4, 1).u8(1).bytes);   // velocity, noWrap
    EXPECT_EQ(tail(db, 17), Bytes().vec4(0, 0, -7, 1).u8(0).bytes);  // velocity, noWrap
    EXPECT_EQ(tail(tb, 16), Bytes().vec4(0, 0, 5, 1).bytes);         // velocity
    // The direction comes right before the velocity: (1, 0, 0) kept off the axis.
    const std::vector<char> dir(tb.end() - 32, tb.end() - 16);
    // The direction is stored with w = 0, unlike the velocity, which ends in 1.
    EXPECT_EQ(dir, Bytes().vec4(t.direction.x, t.direction.y, t.direction.z, 0).bytes);
    // The box: (30, 30, 30) then (-30, -30, -30).
    const size_t boxAt = kPositionBytes + kBoxBytes - 32;
    // The two corners close the box part, at offset 81 + 801 - 32 = 850.
    EXPECT_EQ(std::vector<char>(db.begin() + boxAt, db.begin() + boxAt + 32),
              Bytes().vec4(30, 30, 30, 1).vec4(-30, -30, -30, 1).bytes);

    // Read back: same bytes, no texture.
    ulk::bbuffer hin;
    hin.write(hb.data(), hb.size());
    horde::Background::Block h2(hin);
    EXPECT_EQ(bytesOf(h2), hb);
    EXPECT_EQ(h2.texture, nullptr);
    ulk::bbuffer din;
    // Without its last byte the record lacks only noWrap, and that alone must be refused.
    din.write(db.data(), db.size() - 1);
    EXPECT_THROW(deathmatch::Background::Block{din}, Error);
}

TEST(BackgroundBlocks, TextureCoordinateSets) {
    // Each face's corners are its set's list, mirrored in u and/or v.
    const float P[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    // P with u and v exchanged. No mirroring turns one list into the other, so a face that used
    // the wrong set would not match.
    const float Q[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    // Tries the four combinations of mirroring. All corners of a face must fit the same
    // combination: P mirrored in u reads (0,1), (1,1), (1,0), (0,0), while a face with only one
    // corner flipped is rejected.
    auto matches = [](const float (*model)[kBoxVertexFloats], int face, const float (*list)[2]) {
        for (int fu = 0; fu < 2; ++fu)
            for (int fv = 0; fv < 2; ++fv) {
                bool all = true;
                for (int c = 0; c < 4; ++c) {
                    const float u = fu ? 1 - list[c][0] : list[c][0];
                    const float v = fv ? 1 - list[c][1] : list[c][1];
                    all = all && model[face * 4 + c][0] == u && model[face * 4 + c][1] == v;
                }
                if (all) return true;
            }
        return false;
    };
    // The mirroring is free to differ from block to block, so a single block would prove little.
    for (int n = 0; n < 20; ++n) {
        horde::Background::Block one;
        deathmatch::Background::Block two;
        // These faces use P in both classes. Face 3 uses Q, and face 1 is where the classes
        // differ.
        for (int face : {0, 2, 4, 5}) {
            EXPECT_TRUE(matches(one.model, face, P)) << face;
            EXPECT_TRUE(matches(two.model, face, P)) << face;
        }
        EXPECT_TRUE(matches(one.model, 3, Q));
        EXPECT_TRUE(matches(two.model, 3, Q));
        EXPECT_TRUE(matches(two.model, 1, P));
        // Set 1: the -x face samples one texel, a corner of the texture.
        for (int c = 1; c < 4; ++c) {
            // Face 1 occupies vertices 4 to 7, so the other three corners are compared with vertex
            // 4.
            EXPECT_EQ(one.model[4 + c][0], one.model[4][0]);
            EXPECT_EQ(one.model[4 + c][1], one.model[4][1]);
        }
        EXPECT_TRUE(one.model[4][0] == 0 || one.model[4][0] == 1);
    }
}

TEST(BackgroundBlocks, WrapRules) {
    // Each case places a block just short of a limit and moves it once. The limits are strict: 396
    // + 4 = 400 stays, while 398 + 4 = 402 goes back by the tunnel length to -1398. Deathmatch
    // also wraps at the far end, -1595 - 7 = -1602 becoming 398, and team fortress likewise turns
    // -1403 into 397; the title tunnel wraps only at the near end.
    struct Case {
        const char* name;
        int kind;  // 0 horde, 1 deathmatch, 2 team fortress, 3 title
        float z, dz;
        // Used for horde and deathmatch only; the other two cases ignore it.
        bool noWrap;
        float expected;
    } cases[] = {
        {"horde passes 400", 0, 398, 4, false, 402 - 1800},
        {"horde at 400 stays", 0, 396, 4, false, 400},
        {"horde noWrap leaves", 0, 398, 4, true, 402},
        {"deathmatch passes 400", 1, 398, 4, false, 402 - 2000},
        {"deathmatch below -1600", 1, -1595, -7, false, -1602 + 2000},
        {"deathmatch noWrap keeps going", 1, -1595, -7, true, -1602},
        {"team passes 400", 2, 398, 5, false, 403 - 1800},
        {"team below -1400", 2, -1398, -5, false, -1403 + 1800},
        {"title passes 400", 3, 398, 4, false, 402 - 1800},
        {"title below -1400 stays", 3, -1398, -5, false, -1403},
    };
    for (const Case& c : cases) {
        float z = 0;
        // A generic lambda, because the four Block types are separate classes with the same member
        // names.
        auto run = [&](auto& block) {
            block.setPosition(ulk::vector4(5, 6, c.z, 1));
            block.velocity = ulk::vector4(1, 2, c.dz, 1);
            block.update();
            EXPECT_EQ(block.getPosition().x, 6) << c.name;
            EXPECT_EQ(block.getPosition().y, 8) << c.name;
            // The velocity also has w = 1, so adding the vectors with all four parts would leave 2
            // here.
            EXPECT_EQ(block.getPosition().w, 1) << c.name;
            // A moved block must mark its cached matrix as stale, or it would be drawn at its old
            // place.
            EXPECT_TRUE(block.matrixDirty) << c.name;
            z = block.getPosition().z;
        };
        if (c.kind == 0) {
            horde::Background::Block b;
            b.noWrap = c.noWrap;
            run(b);
        } else if (c.kind == 1) {
            deathmatch::Background::Block b;
            b.noWrap = c.noWrap;
            run(b);
        } else if (c.kind == 2) {
            team_fortress::Background::Block b;
            run(b);
        } else {
            title::Background::Block b;
            run(b);
        }
        // Exact comparison works since all values are small whole numbers, which floats hold
        // without rounding.
        EXPECT_EQ(z, c.expected) << c.name;
    }
}

TEST(HordeBackground, TunnelLayout) {
    BgMatch game;
    horde::Background* bg = new horde::Background();
    ASSERT_EQ(bg->blocks.size(), 400u);
    EXPECT_EQ(bg->baseColor.z, 2.0f);
    EXPECT_EQ(bg->fog.getColor().x, 0.0f);
    EXPECT_EQ(bg->fog.getEnd(), 1500.0f);
    EXPECT_EQ(bg->camera.getFar(), 10000.0f);
    for (const horde::Background::BlockRef& b : bg->blocks) {
        const ulk::vector4& p = b->getPosition();
        // The distance from the tunnel axis, between 200 and 300 with some room for rounding. The
        // direction is a unit vector pointing inwards, so its product with the position is -r.
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_GE(r, 199.99f);
        EXPECT_LE(r, 300.01f);
        EXPECT_GT(p.z, -1400.01f);
        EXPECT_LE(p.z, 400.0f);
        // Faces the axis.
        EXPECT_NEAR(b->direction.x * p.x + b->direction.y * p.y, -r, 0.01f);
        EXPECT_EQ(b->velocity.z, 4.0f);
        // Textures come with the first shader drawing, never from the constructor.
        EXPECT_EQ(b->texture, nullptr);
    }
}

TEST(HordeBackground, LatePhaseStartsAndEasesRed) {
    BgMatch game;
    // Must be set before the construction, which picks the starting colours by the phase.
    LatePhase late(true);
    horde::Background* bg = new horde::Background();
    EXPECT_EQ(bg->fog.getColor().x, 0.1f);
    EXPECT_EQ(bg->material.diffuse.x, 0.4f);
    EXPECT_EQ(bg->baseColor.x, 2.0f);
    EXPECT_EQ(bg->baseColor.z, 1.0f);

    // Switching the phase off builds a second background in blue; switching it on again afterwards
    // shows that a running background drifts to red instead of jumping.
    setLatePhase(false);
    horde::Background* blue = new horde::Background();
    setLatePhase(true);
    for (int i = 0; i < 300; ++i) blue->onUpdate(nullptr);
    EXPECT_GT(blue->fog.getColor().x, 0.09f);
    EXPECT_LT(blue->baseColor.z, 1.1f);
    EXPECT_GT(blue->baseColor.x, 1.9f);
}

TEST(HordeBackground, StopWrappingEasesToWhite) {
    BgMatch game;
    horde::Background* bg = new horde::Background();
    // Sorted by falling z: the nearest block is in front and the farthest at the back, which the
    // next steps use.
    for (size_t i = 1; i < bg->blocks.size(); ++i)
        ASSERT_GE(bg->blocks[i - 1]->getPosition().z, bg->blocks[i]->getPosition().z) << "sorted from the start";
    // One ordinary update first, to show that the white does not start by itself while the blocks
    // still wrap.
    bg->onUpdate(nullptr);
    EXPECT_EQ(bg->fog.getColor().x, 0.0f) << "no white before the blocks are let go";
    // Read before the blocks are let go, as the expected update is counted from this depth.
    const float farthest = bg->blocks.back()->getPosition().z;
    bg->stopWrapping();
    for (const horde::Background::BlockRef& b : bg->blocks) EXPECT_EQ(b->noWrap, 1);
    int firstWhite = -1;
    // Ends at the first update that puts any red into the fog. Staying at -1 would mean that it
    // never happened within 200.
    for (int k = 1; k <= 200 && firstWhite < 0; ++k) {
        bg->onUpdate(nullptr);
        if (bg->fog.getColor().x > 0) firstWhite = k;
    }
    // The farthest block passes -1000 at 4 units per update.
    const int expected = static_cast<int>(std::floor((-1000 - farthest) / 4)) + 2;
    // With the farthest block at -1396 the sum is 396 / 4 + 2 = 101: 99 updates reach -1000
    // exactly, the next one passes it, and the colour may follow an update later. The tolerance of
    // 1 covers rounding.
    EXPECT_NEAR(firstWhite, expected, 1);
    // No block starts farther than about -1400, and 400 / 4 + 2 = 102 is the latest update
    // possible.
    EXPECT_LE(firstWhite, 102);
    // 2000 updates of 4 units carry even a block at -1400 far past 400, so checking the last one
    // in the sorted list covers them all.
    for (int i = 0; i < 2000; ++i) bg->onUpdate(nullptr);
    EXPECT_GT(bg->fog.getColor().x, 0.99f);
    EXPECT_GT(bg->baseColor.x, 1.99f);
    EXPECT_GT(bg->material.diffuse.y, 0.99f);
    // Every block left the tunnel towards the viewer.
    EXPECT_GT(bg->blocks.back()->getPosition().z, 400);
}

TEST(HordeBackground, FollowsAThirdOfTheMatchCamera) {
    BgMatch game;
    game.camera.setTarget(ulk::vector4(300, -90, 30, 1));
    horde::Background* bg = new horde::Background();
    const int frame = bg->frame;
    bg->onUpdate(nullptr);
    EXPECT_EQ(bg->frame, frame + 1);
    // The match target at (300, -90, 30) gives a camera at x = 99 + 100 = 199 and y = -29.7 - 50 =
    // -79.7, looking at z = 9.9.
    EXPECT_FLOAT_EQ(bg->camera.getPosition().x, 0.33f * 300 + 100);
    EXPECT_FLOAT_EQ(bg->camera.getPosition().y, 0.33f * -90 - 50);
    EXPECT_FLOAT_EQ(bg->camera.getTarget().z, 0.33f * 30);
    for (size_t i = 1; i < bg->blocks.size(); ++i)
        EXPECT_GE(bg->blocks[i - 1]->getPosition().z, bg->blocks[i]->getPosition().z);
}

TEST(DeathmatchBackground, RingsWrapOnTheFirstUpdate) {
    BgMatch game;
    deathmatch::Background* bg = new deathmatch::Background();
    ASSERT_EQ(bg->blocks.size(), 400u);
    // Equal x and y of length 1: the camera is rolled by 45 degrees.
    EXPECT_NEAR(bg->camera.getUp().x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(bg->camera.getUp().y, 0.70710677f, 1e-6f);
    EXPECT_EQ(bg->blocks[0]->getPosition().z, 0.0f);
    // Twenty rings of 20 blocks stand 100 apart, so block 399 belongs to ring 19 at 1900. Most
    // rings start beyond the near limit of 400.
    EXPECT_EQ(bg->blocks[399]->getPosition().z, 1900.0f);
    EXPECT_EQ(bg->blocks[5]->getPosition().x, 250.0f);
    EXPECT_EQ(bg->blocks[5]->getPosition().y, -250.0f);
    bg->onUpdate(nullptr);
    // A multiset, since the 20 blocks of a ring share one depth and have to be counted.
    std::multiset<float> depths;
    for (const deathmatch::Background::BlockRef& b : bg->blocks) depths.insert(b->getPosition().z);
    for (int ring = 0; ring < 20; ++ring) {
        // Every ring moves by -7. Ring 4 lands on 393 and stays, ring 5 on 493 and wraps to -1507,
        // ring 19 on 1893 and wraps to -107.
        const float z = ring <= 4 ? 100.0f * ring - 7 : 100.0f * ring - 7 - 2000;
        EXPECT_EQ(depths.count(z), 20u) << ring;
    }
    // After sorting, ring 4 is the nearest and ring 5 the farthest.
    EXPECT_EQ(bg->blocks.front()->getPosition().z, 393.0f);
    EXPECT_EQ(bg->blocks.back()->getPosition().z, -1507.0f);
}

TEST(DeathmatchBackground, LatePhaseDriftsToRedAndFollowsTheCamera) {
    BgMatch game;
    game.camera.setTarget(ulk::vector4(10, 20, 30, 1));
    deathmatch::Background* bg = new deathmatch::Background();
    bg->onUpdate(nullptr);
    EXPECT_EQ(bg->fog.getColor().x, 0.0f);
    // The target's z of 30 plus 400; this background follows the match camera in full, not by a
    // third as horde does.
    EXPECT_EQ(bg->camera.getPosition().z, 430.0f);
    EXPECT_EQ(bg->camera.getTarget().x, 10.0f);
    // Switched on only after the construction and one update, so the colours start from blue and
    // have to ease over.
    LatePhase late(true);
    bg->onUpdate(nullptr);
    // One late update covers a hundredth of the way from 0 to 0.1.
    EXPECT_NEAR(bg->fog.getColor().x, 0.001f, 1e-6f);
    for (int i = 0; i < 500; ++i) bg->onUpdate(nullptr);
    EXPECT_GT(bg->fog.getColor().x, 0.09f);
    EXPECT_EQ(bg->fog.getColor().w, 1.0f);
    EXPECT_GT(bg->baseColor.x, 1.9f);
    EXPECT_NEAR(bg->material.diffuse.x, 0.4f, 0.01f);
}

TEST(TeamFortressBackground, WallsComeFromTheMatchGenerator) {
    BgMatch game;
    // Three values for three draws per block: the sequence repeats in step with the blocks, so
    // each one gets the same triple.
    game.script = {0.25f, 0.75f, 0.5f};
    team_fortress::Background* bg = new team_fortress::Background();
    // Two walls of 250 blocks with three draws each. Another number would shift every later draw
    // from the match's generator.
    EXPECT_EQ(game.draws, 1500u);
    ASSERT_EQ(bg->rightWall.size(), 250u);
    ASSERT_EQ(bg->leftWall.size(), 250u);
    // r1 = 0.25 (depth), r2 = 0.75 (height), r3 = 0.5 (side).
    const ulk::vector4& r = bg->rightWall[0]->getPosition();
    EXPECT_EQ(r.x, 225.0f);
    EXPECT_EQ(r.y, 400.0f);
    EXPECT_EQ(r.z, -1700.0f);
    // The left wall mirrors the right one in x; any index would do because of the repeating
    // script.
    EXPECT_EQ(bg->leftWall[7]->getPosition().x, -225.0f);
    // Before the first update nothing moves and nothing has a colour.
    EXPECT_EQ(bg->rightWall[0]->velocity.z, 0.0f);
    EXPECT_EQ(bg->rightColor.x, 0.0f);
    EXPECT_EQ(bg->leftColor.z, 0.0f);
    EXPECT_EQ(bg->rightUpdown, 0);

}

TEST(TeamFortressBackground, SameGeneratorSameWalls) {
    std::vector<ulk::vector4> layout[2];
    for (int run = 0; run < 2; ++run) {
        // A new match for each run, so the generator starts from the beginning again.
        BgMatch game;
        // Five values against three draws per block, so neighbouring blocks get different triples.
        game.script = {0.11f, 0.52f, 0.93f, 0.34f, 0.75f};
        team_fortress::Background* bg = new team_fortress::Background();
        // A start depth can lie below the far limit, such as -1700 in the test before; this update
        // wraps it into the range checked here.
        bg->onUpdate(nullptr);
        for (const team_fortress::Background::BlockRef& b : bg->rightWall) layout[run].push_back(b->getPosition());
        for (const team_fortress::Background::BlockRef& b : bg->leftWall) layout[run].push_back(b->getPosition());
        for (const ulk::vector4& p : layout[run]) {
            EXPECT_GE(p.z, -1400.0f);
            EXPECT_LE(p.z, 400.0f);
        }
    }
    // Asserted because both lists are read by index below.
    ASSERT_EQ(layout[0].size(), 500u);
    for (size_t i = 0; i < layout[0].size(); ++i) {
        // Equal to the last bit, not merely near: the same draws must give the same walls.
        EXPECT_EQ(layout[0][i].x, layout[1][i].x);
        EXPECT_EQ(layout[0][i].y, layout[1][i].y);
        EXPECT_EQ(layout[0][i].z, layout[1][i].z);
    }
}

TEST(TeamFortressBackground, ColoursFollowTheLocalTeam) {
    struct Case {
        const char* name;
        int team;  // -1 none, 0 first, 1 second
        // The local team's wall runs towards the viewer at 5 and turns red (2), while the other
        // runs away at -5 and keeps 1. Without a team both walls run away.
        float rightZ, leftZ;
        float rightRed, leftRed;
        int rightUpdown, leftUpdown;
    } cases[] = {
        {"first team", 0, 5, -5, 2, 1, 1, 0},
        {"second team", 1, -5, 5, 1, 2, 0, 1},
        {"no team", -1, -5, -5, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BgMatch game;
        Team* first = new Team();
        Team* second = new Team();
        first->addPlayer(1);
        second->addPlayer(2);
        // Session 3 is in neither team, which gives the case without a team.
        game.localSID = c.team == 0 ? 1 : c.team == 1 ? 2 : 3;
        team_fortress::Background* bg = new team_fortress::Background();
        bg->onUpdate(nullptr);
        EXPECT_EQ(bg->rightWall[0]->velocity.z, c.rightZ) << c.name;
        EXPECT_EQ(bg->leftWall[0]->velocity.z, c.leftZ) << c.name;
        EXPECT_EQ(bg->rightColor.x, c.rightRed) << c.name;
        EXPECT_EQ(bg->leftColor.x, c.leftRed) << c.name;
        EXPECT_EQ(bg->rightUpdown, c.rightUpdown) << c.name;
        EXPECT_EQ(bg->leftUpdown, c.leftUpdown) << c.name;
        const Team* expectedTeam = c.team == 0 ? first : c.team == 1 ? second : nullptr;
        // 0 stands for no team, otherwise the id of the team object is kept.
        EXPECT_EQ(bg->rememberedTeam, expectedTeam ? static_cast<int32_t>(expectedTeam->getId()) : 0) << c.name;
        // The camera follows half of the match camera.
        EXPECT_EQ(bg->camera.getPosition().y, -50.0f) << c.name;
        // A changed velocity is not overwritten while the team stays.
        if (c.team >= 0) {
            // 42 is a mark that no rule produces. It survives only if speeds are set on a change
            // of team and not on every update.
            bg->rightWall[0]->velocity.z = 42;
            bg->onUpdate(nullptr);
            EXPECT_EQ(bg->rightWall[0]->velocity.z, 42.0f) << c.name;
        }
    }
}

TEST(BackgroundStreams, RoundTripsThroughTheRegistry) {
    BgMatch game;
    game.script = {0.1f, 0.9f, 0.3f, 0.6f};
    horde::Background* h = new horde::Background();
    deathmatch::Background* d = new deathmatch::Background();
    team_fortress::Background* t = new team_fortress::Background();
    // 40 updates move every field off its starting value while the fade, which takes 61, is still
    // running.
    for (int i = 0; i < 40; ++i) {
        h->onUpdate(nullptr);
        d->onUpdate(nullptr);
        t->onUpdate(nullptr);
    }
    // Sets noWrap on the horde blocks, so that the flag is seen to survive the stream.
    h->stopWrapping();
    // A frame's message pass empties the queues, as in a real snapshot.
    h->step();
    d->step();
    t->step();

    horde::Background* h2 = roundTrip<horde::Background>(game, *h);
    ASSERT_NE(h2, nullptr);
    // Still 40 although step() came after the updates, so handling messages does not count as a
    // frame.
    EXPECT_EQ(h2->frame, 40);
    EXPECT_EQ(h2->fadeState, 1);
    EXPECT_EQ(h2->blocks.size(), 400u);
    EXPECT_EQ(h2->blocks[0]->noWrap, 1);
    // Textures and passes are GL objects and not part of the record; the copy has to create its
    // own when it is drawn.
    EXPECT_EQ(h2->blocks[0]->texture, nullptr);
    EXPECT_FALSE(h2->passes.isCreated());
    deathmatch::Background* d2 = roundTrip<deathmatch::Background>(game, *d);
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->blocks.size(), 400u);
    team_fortress::Background* t2 = roundTrip<team_fortress::Background>(game, *t);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->leftWall.size(), 250u);
    // No team was set up in this match, so both walls are blue.
    EXPECT_EQ(t2->rightColor.z, 2.0f);

    // The stream names.
    ulk::bbuffer b;
    SerializeObject(b, *t);
    std::string name;
    // The name stands at the front of the record, and the registry finds the class by it. The
    // text, with its leading word "class", is therefore part of the stream form and must not
    // change when the class is moved or renamed.
    ulk::readString(b, name);
    EXPECT_EQ(name, "class zorvan::rule::team_fortress::Background");
    ulk::bbuffer hb;
    SerializeObject(hb, *h);
    ulk::readString(hb, name);
    EXPECT_EQ(name, "class zorvan::rule::horde::Background");
    ulk::bbuffer db;
    SerializeObject(db, *d);
    ulk::readString(db, name);
    EXPECT_EQ(name, "class zorvan::rule::deathmatch::Background");
}

TEST(BackgroundStreams, TeamFortressOrderAndTail) {
    BgMatch game;
    Team* first = new Team();
    first->addPlayer(4);
    game.localSID = 4;
    team_fortress::Background* t = new team_fortress::Background();
    // Empties the construct message from the queue first; a waiting message would lengthen the
    // game object part and shift all offsets below.
    t->step();
    t->onUpdate(nullptr);
    const std::vector<char> bytes = bytesOf(*t);
    const std::vector<char> expected = Bytes()
                                           .i32(1)                                // frame counter
                                           .i32(static_cast<int32_t>(first->getId()))  // remembered team
                                           .vec4(2, 1, 1, 1)                      // right wall colour
                                           .vec4(1, 1, 2, 1)                      // left wall colour
                                           .i32(1)                                // right updown
                                           .i32(0)                                // left updown
                                           .bytes;
    // The tail has 4 + 4 + 16 + 16 + 4 + 4 = 48 bytes.
    EXPECT_EQ(tail(bytes, expected.size()), expected);
    // The walls come right after the base part (base = 6 + 81 + 8 bytes).
    const size_t wallAt = kGameObjectBytes + kPositionBytes + 8;
    // Each wall starts with its block count, the first at offset 10 + 81 + 8 = 99.
    EXPECT_EQ(std::vector<char>(bytes.begin() + wallAt, bytes.begin() + wallAt + 4), Bytes().i32(250).bytes);
    const size_t block = kPositionBytes + kBoxBytes + kDirectionBytes + 16;
    // A block takes 914 bytes, so the left wall's count is at 99 + 4 + 250 * 914 = 228603.
    const size_t leftAt = wallAt + 4 + 250 * block;
    EXPECT_EQ(std::vector<char>(bytes.begin() + leftAt, bytes.begin() + leftAt + 4), Bytes().i32(250).bytes);
    // Then the camera (145 bytes), fog (41) and material (68) before the tail.
    EXPECT_EQ(bytes.size(), leftAt + 4 + 250 * block + 145 + 41 + 68 + expected.size());
}

TEST(BackgroundStreams, HordeAndDeathmatchOrderAndTail) {
    BgMatch game;
    horde::Background* h = new horde::Background();
    h->step();
    h->onUpdate(nullptr);
    const std::vector<char> hb = bytesOf(*h);
    EXPECT_EQ(tail(hb, 20), Bytes().i32(1).vec4(1, 1, 2, 1).bytes);  // frame counter, base colour
    const size_t base = kGameObjectBytes + kPositionBytes + 8;
    // 99 + 254 = 353. Horde and deathmatch write camera, fog and material before their blocks, the
    // reverse of team fortress.
    const size_t countAt = base + 145 + 41 + 68;  // camera, fog, material come first
    EXPECT_EQ(std::vector<char>(hb.begin() + countAt, hb.begin() + countAt + 4), Bytes().i32(400).bytes);
    // 353 + 4 + 400 * 915 + 20 = 366377 bytes.
    EXPECT_EQ(hb.size(), countAt + 4 + 400 * (kPositionBytes + kBoxBytes + kDirectionBytes + 17) + 20);

    deathmatch::Background* d = new deathmatch::Background();
    d->step();
    const std::vector<char> db = bytesOf(*d);
    EXPECT_EQ(std::vector<char>(db.begin() + countAt, db.begin() + countAt + 4), Bytes().i32(400).bytes);
    // The same frame around smaller blocks of 899 bytes, as the direction is missing: 359977 in
    // all.
    EXPECT_EQ(db.size(), countAt + 4 + 400 * (kPositionBytes + kBoxBytes + 17) + 20);
}

TEST(BackgroundStreams, HostileInputIsRefused) {
    BgMatch game;
    horde::Background* h = new horde::Background();
    h->step();
    ulk::bbuffer record;
    SerializeObject(record, *h);
    const std::vector<char> good = record.bytes();

    // Cut short at several places.
    for (size_t keep : {good.size() - 1, good.size() / 2, size_t(60)}) {
        // The cuts fall on the last byte, among the blocks, and at 60, which is past the 41 bytes
        // of the name and inside the position.
        ulk::bbuffer cut;
        cut.write(good.data(), keep);
        EXPECT_THROW(DeserializeObject(cut), Error) << keep;
    }
    // A block count far beyond the bytes that remain.
    std::vector<char> huge = good;
    // A four-byte length and then the characters, 4 + 37 = 41.
    const size_t nameBytes = 4 + std::string("class zorvan::rule::horde::Background").size();
    // 41 + 353 = 394, the offset of the block count within the full record.
    const size_t countAt = nameBytes + kGameObjectBytes + kPositionBytes + 8 + 145 + 41 + 68;
    const std::vector<char> count = Bytes().i32(0x7FFFFFFF).bytes;
    // Overwrites the count in place, so the rest of the record stays valid and only the count can
    // cause the refusal.
    std::copy(count.begin(), count.end(), huge.begin() + countAt);
    ulk::bbuffer in;
    in.write(huge.data(), huge.size());
    // Only Error passes: the count has to be refused as bad data, and a failed memory request with
    // its own exception type would fail the test.
    EXPECT_THROW(DeserializeObject(in), Error);
}

TEST(TitleBackground, TunnelAndStreamForm) {
    const int32_t live = getLiveObjectCount();
    {
        std::unique_ptr<title::Background> bg(createTitleBackground());
        // The background counts as one live object; its 400 blocks are not counted.
        EXPECT_EQ(getLiveObjectCount(), live + 1);
        ASSERT_EQ(bg->blocks.size(), 400u);
        EXPECT_EQ(bg->light.getPosition().y, 2000.0f);
        EXPECT_EQ(bg->material.specular.x, 0.9f);
        bg->step();
        EXPECT_EQ(bg->frame, 1);
        for (size_t i = 1; i < bg->blocks.size(); ++i)
            EXPECT_GE(bg->blocks[i - 1]->getPosition().z, bg->blocks[i]->getPosition().z);
        const std::vector<char> bytes = bytesOf(*bg);
        // The title record starts with the id alone, without the queue and the two flags of a game
        // object, and it has no fade either.
        EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 4), Bytes().i32(bg->getId()).bytes);  // id first
        EXPECT_EQ(tail(bytes, 4), Bytes().i32(1).bytes);  // frame counter
        // 4 + 81 + 254 + 4 + 400 * 914 + 4 = 365947 bytes.
        EXPECT_EQ(bytes.size(),
                  4 + kPositionBytes + 145 + 41 + 68 + 4 + 400 * (kPositionBytes + kBoxBytes + kDirectionBytes + 16) + 4);
    }
    // Back to the count from before, so destroying the background left no counted object behind.
    EXPECT_EQ(getLiveObjectCount(), live);
}

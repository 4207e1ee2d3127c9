/*
 * Builds a repeatable scene of solids, debris and a player ship, steps it, and finds where each
 * part of its serialized state begins. The start settings carry a fixed seed and the scripted
 * input depends on the frame number alone. The layout is worked out partly from the bytes and
 * partly from the live game, and the masking uses it to clear wall clock values before states are
 * compared.
 */
#include "zorvan/net/support/SnapScene.h"

#include <cstring>

#include "ulk/Camera.h"
#include "ulk/Light.h"
#include "ulk/streamio.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/PlayerInfo.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/net/InputClientLocal.h"

namespace zorvan {
namespace snaptest {

ZORVAN_REGISTER_OBJECT(Ship, "class zorvan::snaptest::Ship");

using gametest::TestFraction;
using gametest::TestSolid;
using ulk::vector4;

Ship::Ship(int32_t sid) : sid_(sid), position_(0, 0, 0, 1), shots_(0) {
    shape_.setRadius(5.0f);
    shape_.setPosition(position_);
    getCurrentGame()->addObject(this);
}

// The reading constructor takes these fields in the same order, so the two must change together.
void Ship::serialize(ulk::bostream& out) const {
    IPlayer::serialize(out);
    ulk::writeInt32(out, sid_);
    ulk::writeVector4(out, position_);
    ulk::writeInt32(out, shots_);
}

// The shape is not on the stream: it is rebuilt here from the position and the fixed radius.
// Unlike the other constructor, this one does not add the ship to the game.
Ship::Ship(ulk::bistream& in) : IPlayer(in), sid_(0), shots_(0) {
    ulk::readInt32(in, sid_);
    ulk::readVector4(in, position_);
    ulk::readInt32(in, shots_);
    checkRead(in, "Ship::Ship()");
    shape_.setRadius(5.0f);
    shape_.setPosition(position_);
}

void Ship::setPosition(const vector4& p) {
    position_ = p;
    shape_.setPosition(p);
}

void Ship::onUpdate(UpdateMessage*) {
    IGame* game = getCurrentGame();
    boost::intrusive_ptr<IInputStream> input = game->getPlayerInput(sid_);
    if (!input) return;
    // Opposite directions held together cancel out, as each is tested on its own.
    vector4 p = position_;
    if (input->isRight()) p.x += 3;
    if (input->isLeft()) p.x -= 3;
    if (input->isUp()) p.y += 3;
    if (input->isDown()) p.y -= 3;
    setPosition(p);
    if (input->isPushed(0)) {
        TestSolid* shot = new TestSolid(vector4(p.x + 10, p.y, 0, 1), 3.0f, 0x408);
        shot->setVelocity(vector4(4, 0, 0, 0));
        ++shots_;
    }
    if (input->isPushed(1)) {
        for (int i = 0; i < 5; ++i) {
            TestFraction* f = new TestFraction();
            // Two named draws fix their order. Inside one call's arguments the compiler could
            // evaluate them either way round, and the same seed could give other velocities. A
            // draw of 0.5 gives speed 0 on its axis.
            const float a = game->getRandom();
            const float b = game->getRandom();
            f->setPosition(vector4(p.x, p.y, 0, 1));
            f->setVelocity(vector4(a * 4 - 2, b * 4 - 2, 0, 0));
            f->setLife(40 + i * 10);
        }
    }
    if (input->isPushed(2)) getThreadSpecificMethod()->sendKillMessage(this, this);
}

// The low four bits come from a multiplication that wraps in 32 bits; the higher ones are set on
// fixed frames. Frame 3 gives 0x0D from the product and 0x10 from 3 % 17 == 3, so 0x1D.
uint16_t scriptedWord(int32_t frame) {
    uint32_t x = static_cast<uint32_t>(frame) * 2654435761u;
    uint16_t w = static_cast<uint16_t>((x >> 11) & 0x0F);
    if (frame % 17 == 3) w |= 0x10;
    if (frame % 29 == 7) w |= 0x20;
    if (frame % 97 == 50) w |= 0x40;
    return w;
}

boost::intrusive_ptr<Game> startScene(int32_t debris) {
    setInputClient(std::make_shared<InputClientLocal>("pilot", vector4(0.5f, 1, 0, 1)));
    GameSettings settings;
    settings.mode = 3;  // no rule: the scene respawns the ship itself
    settings.seed = 4242;
    settings.delay = 7;
    boost::intrusive_ptr<Game> game = createGame(settings);
    for (int i = 0; i < 40; ++i) {
        // Eight columns from -315 to 315 and five rows from -220 to 220.
        const float x = static_cast<float>((i % 8) * 90 - 315);
        const float y = static_cast<float>((i / 8) * 110 - 220);
        TestSolid* s = new TestSolid(vector4(x, y, 0, 1), 6.0f + (i % 3) * 5.0f, i % 3 == 0 ? 0x402 : 0x404);
        // The factors run from -2 to 2 and are never both zero for one solid, so each one moves: i
        // = 1 gets (0, 0.6).
        s->setVelocity(vector4(((i * 7) % 5 - 2) * 0.7f, ((i * 3) % 5 - 2) * 0.6f, 0, 0));
        if (i % 4 == 0) s->setGroup(2);
    }
    for (int i = 0; i < debris; ++i) {
        TestFraction* f = new TestFraction();
        f->scatter(*game, 900, 700, 2);
        f->setLife(i % 5 == 0 ? 100 + i % 200 : 0);
    }
    return game;
}

void stepScene(Game& game) {
    game.update();
    game.waitForAsyncUpdate();
    for (uint32_t i = 0; i < game.getPlayerCount(); ++i) {
        PlayerInfoRef p = game.getPlayer(i);
        // Set only while it is 0, so a countdown already running is not started again.
        if (!p->getShip() && p->getRespawnTime() == 0) p->setRespawnTime(20);
    }
}

// item[k] is the offset where part k begins, and item[20] is the end. The game must not have
// advanced since it wrote the bytes, as the lengths from the players on are taken from its current
// objects and lists.
Layout layoutOf(Game& game, const std::vector<char>& bytes) {
    Layout l;
    ulk::bbuffer in;
    in.bytes() = bytes;
    std::string name;
    l.item[1] = 0;
    ulk::readString(in, name);
    l.item[2] = in.tellRead();
    // Read into a throwaway client only to learn where the sessions end.
    InputClientLocal sessions("", vector4());
    sessions.readSessions(in);
    l.item[3] = in.tellRead();
    in.seekRead(in.tellRead() + 64);
    l.item[4] = in.tellRead();
    ulk::PerspectiveCamera camera;
    camera.deserialize(in);
    l.item[5] = in.tellRead();
    ulk::Light light;
    light.deserialize(in);
    l.item[6] = in.tellRead();
    l.item[7] = l.item[6] + 16;
    l.item[8] = l.item[7] + 16;
    l.item[9] = l.item[8] + 3;
    l.item[10] = l.item[9] + 8;
    // The stream still stands at item[6]; the four fixed parts skipped by arithmetic take 16 + 16
    // + 3 + 8 = 43 bytes.
    in.seekRead(static_cast<int32_t>(l.item[10]));
    GameSettings settings;
    GameSettings::read(settings, in);
    l.item[11] = in.tellRead();
    l.item[12] = l.item[11] + 4;
    size_t at = l.item[12] + 4;
    for (uint32_t i = 0; i < game.getPlayerCount(); ++i) {
        ulk::bbuffer record;
        game.getPlayer(i)->serialize(record);
        at += record.bytes().size();
    }
    l.item[13] = at;
    ulk::bbuffer objects;
    for (const GameObject* o : game.getObjects()) SerializeObject(objects, *o);
    // Objects are serialized again to measure them, with 4 bytes ahead of the list.
    l.item[14] = l.item[13] + 4 + objects.bytes().size();
    ulk::bbuffer died;
    for (const GameObject* o : game.getDiedLastFrame()) SerializeObject(died, *o);
    l.item[15] = l.item[14] + 4 + died.bytes().size();
    l.item[16] = l.item[15] + 4 + 4 * game.getDrawList().size();
    l.item[17] = l.item[16] + 4 + 4 * game.getSolids().size();
    at = l.item[17];
    // An empty cell still takes 4 bytes; one with three entries takes 16.
    for (size_t c = 0; c < game.getCollisionGrid().getCellCount(); ++c)
        at += 4 + 4 * game.getCollisionGrid().getCell(c).size();
    l.item[18] = at;
    l.item[19] = l.item[18] + 4 + 12 * game.getFractionIndex().size();
    l.item[20] = bytes.size();
    return l;
}

std::vector<char> masked(Game& game) {
    ulk::bbuffer out;
    game.serialize(out);
    std::vector<char> bytes = out.bytes();
    const Layout l = layoutOf(game, bytes);
    // local SID and frame stay; fps sum and seconds come from the wall clock
    std::memset(bytes.data() + l.item[7] + 8, 0, 8);
    return bytes;
}

}  // namespace snaptest
}  // namespace zorvan

// Match snapshot reader over untrusted bytes, as a joining peer gets them.
// Every object class of the game is linked in, and the real factory steps
// what was read, so that the seeds (snapshots of real matches of the three
// modes, and of the network tests' scene) reach past the object records.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/rule/support/RealMatch.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    static zorvan::realmatch::Factory factory;
    auto before = std::make_shared<zorvan::InputClientLocal>("before", ulk::vector4(0, 0, 0, 1));
    zorvan::setInputClient(before);
    zorvan::Deserializer in;
    in.bytes().assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    boost::intrusive_ptr<zorvan::Game> game;
    try {
        game = zorvan::createGameFromStream(in);
    } catch (const zorvan::Error&) {
        // Refused whole: no match, the client as it was.
        check(zorvan::getCurrentGame() == nullptr);
        check(zorvan::getInputClient() == before);
    }
    if (game) {
        // What was read is consistent enough to step and to write again
        // after each frame (a host writes one whenever a peer joins).
        try {
            for (int i = 0; i < 2; ++i) {
                game->update();
                ulk::bbuffer out;
                game->serialize(out);
            }
        } catch (const zorvan::Error&) {
        }
        game.reset();
    }
    zorvan::resetInputClient();
    return 0;
}

// A debris piece that a ship destroyed pays the ship in its last step and
// then sits one more frame in the match's list of the dead, which every
// snapshot writes. A ship that died a frame before it is released in that
// same step: the piece must not keep a pointer to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ulk/Scheduler.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.cpp"
#include "support/PlayerKit.h"

using namespace zorvan;

namespace {

class DebrisFactory : public gametest::TestFactory {
public:
    GameObject* createFraction() override { return TCache<Fraction>::getInstance().create(); }
};

struct ReleaseCase {
    const char* name;
    bool shipDiesWithThePiece;  // killed in the frame it destroys the piece
};

class DestroyerTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(DestroyerTest, ADyingPieceNamesOnlyAShipThatIsStillThere) {
    DebrisFactory factory;
    auto client = std::make_shared<gametest::FakeInputClient>();
    setInputClient(client);
    {
        ulk::Scheduler scheduler(1);
        GameSettings settings;
        settings.mode = 3;
        boost::intrusive_ptr<Game> game = createGame(settings);
        if (!Globals::peekInstance()) {
            new Globals();
            Globals::peekInstance()->reset();
        }
        auto* ship = new test::Hull(ulk::vector4(200, 0, 0, 1));
        Fraction* piece = TCache<Fraction>::getInstance().create();
        piece->setPosition(ulk::vector4(0, 0, 0, 1));
        game->update();
        game->waitForAsyncUpdate();

        // The ship's shot destroys the piece; with the case, the ship dies
        // in the same frame.
        IThreadSpecificMethod* method = game->getThreadSpecificMethod();
        method->sendDestroyMessage(ship, piece, 0);
        if (GetParam().shipDiesWithThePiece) method->sendKillMessage(nullptr, ship);
        game->update();
        game->waitForAsyncUpdate();
        ASSERT_TRUE(piece->isDestroyed());
        ASSERT_EQ(static_cast<IPlayer*>(ship), piece->destroyer);

        // The piece pays and dies; a ship that died a frame ago is released.
        game->update();
        game->waitForAsyncUpdate();
        const Game::ObjectList& dying = game->getDiedLastFrame();
        ASSERT_NE(dying.end(), std::find(dying.begin(), dying.end(), piece));
        if (GetParam().shipDiesWithThePiece) {
            EXPECT_EQ(nullptr, piece->destroyer);
        } else {
            EXPECT_EQ(static_cast<IPlayer*>(ship), piece->destroyer);
        }
        game->clear();
    }
    setInputClient(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Debris, DestroyerTest,
                         ::testing::Values(ReleaseCase{"ShipDiesWithThePiece", true},
                                           ReleaseCase{"ShipLives", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

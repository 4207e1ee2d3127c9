// Drawing of the enemy families: each hands the material and the GL state
// back and leaves no emission behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ulk/Camera.h"
#include "zorvan/actors/Bolt.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/LaserTurret.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class FamiliesGL : public MatchScene {
protected:
    FamiliesGL() : MatchScene(400) {}
};

}  // namespace

TEST_F(FamiliesGL, EveryFamilyHandsTheStateBack) {
    boost::intrusive_ptr<IControler> none;
    Zab* zab = new Zab(none);
    // A new Zab leaves the window's centre dark, as the last test shows, so without this its
    // drawing would hardly be exercised.
    zab->alpha = 0.5f;
    Fighter* fighter = new Fighter(none);
    fighter->frame = 7;
    Shell* shell = new Shell(none);
    Egg* egg = new Egg(none);
    egg->upgrade();
    WeakIterator* weak = new WeakIterator(none);
    Bolt* bolt = new Bolt(none);
    LaserTurret* turret = new LaserTurret(none);
    turret->glow = ulk::vector4(0.5f, 0.5f, 1, 1);
    // Parts are listed next to their owners, so a fin, a shell front and a guard are also drawn on
    // their own, outside the owner's draw.
    const std::vector<std::pair<std::string, GameObject*>> all = {
        {"zab", zab},       {"zab fin", zab->parts[0]},    {"fighter", fighter},
        {"shell", shell},   {"shell front", shell->fronts[0]}, {"egg", egg},
        {"weak iterator", weak}, {"guard", weak->guards[0]}, {"bolt", bolt},
        {"laser turret", turret},
    };
    for (const auto& entry : all) {
        // Taken anew for each entry: the draws follow one another in the same context, and a state
        // leaked by one would otherwise be blamed on the next.
        const GLStateSnapshot before = GLStateSnapshot::take();
        entry.second->draw();
        expectSameState(before, GLStateSnapshot::take(), entry.first.c_str());
        expectFrontMaterial(GL_EMISSION, 0, 0, 0, 1, entry.first + ": emission");
        // The query fills four floats, but the check is on alpha alone; a family may leave another
        // diffuse colour, while a left-over 0.5 would carry into whatever is drawn next with that
        // material.
        float d[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, d);
        EXPECT_FLOAT_EQ(d[3], 1) << entry.first << ": diffuse alpha";
    }
    // Read once after all ten draws, so it shows that something was drawn, not that each body was.
    EXPECT_GT(brightness(32, 32), 0) << "the bodies are drawn";
}

// The counterpart of the alpha set by hand above: here it keeps the value the constructor gives
// it.
TEST_F(FamiliesGL, AZabThatHasNotStartedFadingDrawsNothing) {
    Zab* zab = new Zab(boost::intrusive_ptr<IControler>());
    zab->draw();
    EXPECT_EQ(brightness(32, 32), 0);
}

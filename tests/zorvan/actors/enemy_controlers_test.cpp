// The behaviour records of every enemy family through the controller
// registry: the exact name, a full round trip, and a cut record refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Bolt.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/LaserTurret.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/support/MixinKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// One row per behaviour record. The head that all rows share, the name and a zero object id, is
// left out of fieldBytes, which is written as a sum so that a changed record shows which width
// moved: the egg rows give 4 + 4 + 16 + 16 + 1 + 4 = 45.
struct Case {
    const char* name;
    // Raw here; the loop hands it to an intrusive_ptr, which holds it from then on.
    IControler* controler;
    size_t fieldBytes;  // after the name and the object id
};

}  // namespace

TEST(EnemyControlers, RecordsRoundTripAndCutRecordsAreRefused) {
    const Case cases[] = {
        {"class zorvan::Zab_Rush", new Zab_Rush(true), 4 + 1},
        {"class zorvan::Zab_Straight", new Zab_Straight(), 4 + 16 + 1},
        {"class zorvan::Fighter_Straight", new Fighter_Straight(3, true), 4 + 1},
        {"class zorvan::Fighter_Rush", new Fighter_Rush(90, false), 4 + 4 + 1 + 4},
        {"class zorvan::Egg_Mine", new Egg_Mine(), 4 + 4 + 16 + 16 + 1 + 4},
        {"class zorvan::Egg_Missile", new Egg_Missile(), 4 + 4 + 16 + 16 + 1 + 4},
        {"class zorvan::Egg_Laser", new Egg_Laser(), 4 + 4 + 16 + 16 + 1 + 4},
        {"class zorvan::Shell_Blaster", new Shell_Blaster(4), 4 + 4},
        {"class zorvan::Shell_BurstMissile", new Shell_BurstMissile(300, true), 4 + 4 + 16 + 1 + 4},
        {"class zorvan::Shell_GravityMissile", new Shell_GravityMissile(300, true), 4 + 4 + 16 + 1 + 4},
        {"class zorvan::Bolt_Straight", new Bolt_Straight(), 4 + 4 + 4 + 4 + 16 + 16 + 4},
        {"class zorvan::Bolt_Rush", new Bolt_Rush(), 4 + 4 + 4 + 4 + 16 + 16 + 4},
        {"class zorvan::WeakIterator_Defense", new WeakIterator_Defense(), 4 + 16 + 4},
        {"class zorvan::LaserTurret_Normal", new LaserTurret_Normal(10), 4 + 4 + 4},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<IControler> held(c.controler);
        ulk::bbuffer b;
        SerializeControler(b, held);
        // A copy, because the buffer itself is read back below while these bytes still serve as
        // the reference and as the source of the cut record.
        const std::vector<char> bytes = b.bytes();
        Bytes head;
        head.str(c.name).i32(0);  // name, no object yet
        // Must stop the test on a mismatch: a record shorter than the head would make the range on
        // the next line run past its end.
        ASSERT_EQ(bytes.size(), head.bytes.size() + c.fieldBytes) << c.name;
        EXPECT_EQ(hex(std::vector<char>(bytes.begin(), bytes.begin() + head.bytes.size())), hex(head.bytes)) << c.name;

        // Each read starts from an empty linkage queue, so nothing left by an earlier row can mix
        // with this one.
        clearLinkageQueue();
        boost::intrusive_ptr<IControler> read = DeserializeControler(b);
        ASSERT_TRUE(read) << c.name;
        ulk::bbuffer again;
        SerializeControler(again, read);
        // Writing the copy again compares every serialized field at once, without the test knowing
        // the fields of each class.
        EXPECT_EQ(hex(again.bytes()), hex(bytes)) << c.name;

        ulk::bbuffer cut;
        // One byte short, so the name and the object id are intact and the failure has to come
        // from the fields: Zab_Rush keeps 4 of its 5.
        cut.write(bytes.data(), bytes.size() - 1);
        clearLinkageQueue();
        EXPECT_THROW(DeserializeControler(cut), Error) << c.name;
    }
    clearLinkageQueue();
}

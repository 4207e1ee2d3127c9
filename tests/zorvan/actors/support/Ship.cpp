#include "Ship.h"

#include "zorvan/core/ObjectStream.h"

namespace zorvan {
namespace test {

ZORVAN_REGISTER_OBJECT(Ship, "class zorvan::test::Ship");

}  // namespace test
}  // namespace zorvan

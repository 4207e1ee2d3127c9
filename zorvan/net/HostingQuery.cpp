// The match asks the game core whether this program hosts; the answer is
// the input server's.
#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputServer.h"

namespace zorvan {
namespace {
const HostingQuery installed = setHostingQuery(&isHosting);
}  // namespace
}  // namespace zorvan

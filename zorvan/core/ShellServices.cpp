#include "zorvan/core/ShellServices.h"

#include <atomic>

namespace zorvan {

namespace {
// Network threads (the server list's, a connect) read it while the main
// thread may set it.
std::atomic<IShellServices*> services{nullptr};
}  // namespace

IShellServices* getShellServices() { return services.load(); }
void setShellServices(IShellServices* s) { services.store(s); }

}  // namespace zorvan

/*
 * Keeps the installed INetServices pointer in an atomic, so that any thread may look it up, and
 * falls back to built-in settings while it is null.
 */
#include "zorvan/net/NetServices.h"

#include <atomic>

namespace zorvan {

namespace {
std::atomic<INetServices*> services{nullptr};
}

INetServices* getNetServices() { return services.load(); }
void setNetServices(INetServices* s) { services = s; }

int32_t getConfiguredPort() {
    INetServices* s = getNetServices();
    return s ? s->getPort() : 10040;
}

std::mutex& getConfigMutex() {
    static std::mutex fallback;
    INetServices* s = getNetServices();
    return s ? s->getConfigMutex() : fallback;
}

}  // namespace zorvan

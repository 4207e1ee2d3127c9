#include "zorvan/core/ShellServices.h"

namespace zorvan {

namespace {
IShellServices* services = nullptr;
}

IShellServices* getShellServices() { return services; }
void setShellServices(IShellServices* s) { services = s; }

}  // namespace zorvan

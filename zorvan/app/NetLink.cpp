#include "zorvan/app/NetLink.h"

#include "zorvan/core/IInputClient.h"

namespace zorvan {

bool isHosting() { return false; }

void dropInputServer() {}

bool isNetworkClient() {
    std::shared_ptr<IInputClient> client = getInputClient();
    return client && client->getStreamName() == kInputClientIPName;
}

}  // namespace zorvan

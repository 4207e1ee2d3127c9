/*
 * Ends hosting by resetting the input server, and recognises a network client by its stream name.
 */
#include "zorvan/app/NetLink.h"

#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputServer.h"

namespace zorvan {

void dropInputServer() { resetInputServer(); }

bool usesNetworkClient() {
    std::shared_ptr<IInputClient> client = getInputClient();
    return client && client->getStreamName() == kInputClientIPName;
}

}  // namespace zorvan

#pragma once

namespace zorvan {

// Stops hosting: the current input server is dropped.
void dropInputServer();
// The current input client is a network client.
bool usesNetworkClient();

}  // namespace zorvan

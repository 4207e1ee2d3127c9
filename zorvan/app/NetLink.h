#pragma once

namespace zorvan {

// The shell's view of the input server: this machine hosts while one is
// current.
bool isHosting();
// Stops hosting: the current input server is dropped.
void dropInputServer();
// The current input client is a network client.
bool isNetworkClient();

}  // namespace zorvan

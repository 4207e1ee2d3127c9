#pragma once
#include <string>

#include "ulk/vector.h"
#include "zorvan/net/BaseInputClient.h"

namespace zorvan {

// The input of a local game: one player, SID 0, no network, no delay.
class InputClientLocal : public BaseInputClient {
public:
    // One session, SID 0, with the configured score name and colour.
    InputClientLocal();
    InputClientLocal(const std::string& name, const ulk::vector4& color);

    int32_t getLocalSID() const override { return 0; }
    // END, PAUSE, RESUME go to the screens; INPUT goes onto the sender's
    // stream at once; everything else is ignored.
    void sendMessage(const NMessage& message) override;
    const std::string& getStreamName() const override;
};

}  // namespace zorvan

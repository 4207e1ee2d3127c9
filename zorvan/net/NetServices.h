#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ulk/vector.h"
#include "zorvan/core/Serializer.h"

namespace zorvan {

class IGame;
struct GameSettings;

// What the input side needs of the screens and the settings beyond the
// shell services: the waiting panel, the chat window, the fades that start
// a match, and the network settings. The application installs it; without
// one the screen operations do nothing and the settings are the defaults
// below.
class INetServices {
public:
    virtual ~INetServices() {}

    // Waiting panel.
    virtual void addWaitingPlayer(int32_t sid) = 0;
    virtual void removeWaitingPlayer(int32_t sid) = 0;
    // Chat window: one line.
    virtual void addChatMessage(const std::string& text) = 0;
    // The fade into a new match with these settings.
    virtual void openFadeToGame(const GameSettings& settings) = 0;
    // A match built from a received snapshot (it reads the current input
    // client's sessions back through readSessions).
    virtual void startGameFromStream(const std::shared_ptr<Deserializer>& blob) = 0;
    virtual void playSound(const std::string& name, int channel) = 0;

    // No longer called: the clients use the match's own serialize,
    // addPlayer and removePlayer. Kept so that implementations written
    // against the first form of this interface still build.
    virtual void serializeGame(IGame&, Serializer&) {}
    virtual void addPlayer(IGame&, int32_t) {}
    virtual void removePlayer(IGame&, int32_t) {}

    // Settings. They take no lock: a network thread reads them while it
    // holds getConfigMutex(), which the main thread holds while it changes
    // the score name, colour, server or port.
    virtual int32_t getPort() = 0;              // "port", default 10040
    virtual bool isAutoDelay() = 0;             // automatic delay control
    virtual std::string getServerListHost() = 0;  // empty: no server list
    // The lock that guards the score name, colour, server and port.
    virtual std::mutex& getConfigMutex() = 0;
};

INetServices* getNetServices();
void setNetServices(INetServices* services);

// Through the installed services, or their defaults.
int32_t getConfiguredPort();
std::mutex& getConfigMutex();

}  // namespace zorvan

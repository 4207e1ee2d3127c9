#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "ulk/vector.h"

namespace zorvan {

class IConfig {
public:
    virtual ~IConfig() {}
    virtual void save() = 0;
    virtual void load() = 0;
    // Guards the score name, colour, last server and port against the
    // network threads that read them.
    virtual std::mutex& getMutex() = 0;
};

// Every user setting, read from and written back to the text file "config".
// Lives in the game core because the core, the actors and the network read
// its fields; the application owns the instance and installs it.
class Config : public IConfig {
public:
    explicit Config(const std::string& path = "config");

    void save() override;
    void load() override;
    std::mutex& getMutex() override { return mutex_; }

    // At most 10 bytes, no ','.
    void sanitizeScoreName();

    std::string scoreName;
    ulk::vector4 color;
    uint16_t port;
    int32_t width, height;
    int32_t threadCount;
    bool fullscreen;
    bool vsync;
    bool frameskip;
    bool simplebg;
    bool shader;
    bool vertexBuffer;
    bool noblur;
    bool showFps;
    bool showObj;
    bool update;
    bool autoDelay;          // not stored
    bool fps30;
    bool exlight;
    bool nonPowerOfTwo;      // not stored: cleared at start without the extension
    float bloom;
    bool audio;              // not stored: set when the audio device opened
    bool bgmMute;            // stored inverted as "bgm"
    bool seMute;             // stored inverted as "se"
    int32_t bgmVolume;
    int32_t seVolume;
    int32_t key[10];
    int32_t pad[7];
    int32_t controller;
    int32_t daxis1, daxis2;
    int32_t threshold1, threshold2;
    bool hat;
    std::string lastServer;
    uint16_t lastPort;
    // Host ("name" or "name:port") of the web server list; empty: the list
    // is not used and nothing is sent. Written only when set.
    std::string serverList;

private:
    std::string path_;
    std::mutex mutex_;
};

// The application's configuration; a default one until the application
// installs its own.
Config& getConfig();
void setConfig(Config* config);

}  // namespace zorvan

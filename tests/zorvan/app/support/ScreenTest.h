#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ovo/App.h"
#include "ovo/Window.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/IInputClient.h"

namespace apptest {

// An input client that records what the screens send.
class RecordingClient : public zorvan::IInputClient {
public:
    void start() override {}
    void run() override {}
    void writeSessions(ulk::bostream&) const override {}
    void readSessions(ulk::bistream&) override {}
    void writeReplay(ulk::bostream&) const override {}
    uint32_t getSessionCount() const override { return 0; }
    boost::intrusive_ptr<zorvan::ISession> getSessionAt(uint32_t) const override { return nullptr; }
    boost::intrusive_ptr<zorvan::ISession> getSession(int32_t) const override { return nullptr; }
    int32_t getLocalSID() const override { return 0; }
    int32_t getDelay() const override { return delay; }
    void sendMessage(const zorvan::NMessage& message) override { sent.push_back(message); }
    void flush() override {}
    void beginFrame() override { ++frames; }
    void advance() override {}
    boost::intrusive_ptr<zorvan::ISession> findSession(int32_t) const override { return nullptr; }
    const std::string& getStreamName() const override { return name; }

    std::vector<uint32_t> sentTypes() const;

    std::vector<zorvan::NMessage> sent;
    std::string name = zorvan::kInputClientLocalName;
    int32_t delay = 3;
    int frames = 0;
};

// The toolkit on SDL's dummy video driver with the three layers of the
// root view under a plain window (no video mode, so no GL drawing), a
// configuration of defaults and a recording input client.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void dispatch();
    // Dispatch, then one update of the whole tree.
    void step();
    void key(int type, int sym);
    void click(ovo::Window* widget);

    ovo::App* app = nullptr;
    ovo::Window* root = nullptr;
    zorvan::Config config{"/nonexistent/config"};
    std::shared_ptr<RecordingClient> client;
};

}  // namespace apptest

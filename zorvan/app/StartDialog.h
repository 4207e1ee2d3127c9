#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ovo/Dialog.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/net/Thread.h"

namespace ovo {
class Button;
class Combo;
class Edit;
class Label;
class Panel;
class ToggleButton;
}  // namespace ovo

namespace ulk {
class HTTPRequestAsync;
}  // namespace ulk

namespace zorvan {

class InputClientIP;

// Where a match is set up: host, join or play alone, and as host or alone
// the level, the map and the map's parameter. Opening it hosts at once
// unless this machine already hosts or is connected elsewhere.
class StartDialog : public ovo::Dialog {
public:
    enum : int {
        kDialogId = 105,
        kLocal = 106,
        kServer = 107,
        kClient = 108,
        kAddress = 109,
        kPort = 110,
        kConnect = 111,
        kServerCombo = 112,
        kListConnect = 113,
        kUpdate = 114,
        kLight = 115,
        kFuture = 119,
        kHorde = 120,
        kTeamFortress = 122,
        kWaveCombo = 123,
        kTimeCombo = 124,
        kCoreCombo = 125,
        kStart = 126,
    };
    // Rows taken from one list reply at most.
    static constexpr size_t kMaxServers = 1000;

    // Connects one network client off the main thread.
    class ConnectThread : public Thread {
    public:
        ConnectThread(const std::shared_ptr<InputClientIP>& client, const std::string& address, int32_t port);
        ~ConnectThread() override;
        void run() override;
        // From the main thread: the attempt ends at once, without waiting.
        void abandon();

        bool succeeded() const { return success_.load(); }
        // Empty until the attempt failed.
        std::string getError() const;
        const std::shared_ptr<InputClientIP>& getClient() const { return client_; }

    private:
        std::shared_ptr<InputClientIP> client_;
        std::string address_;
        int32_t port_;
        mutable std::mutex errorLock_;
        std::string error_;
        std::atomic<bool> success_;
    };

    // Throws when a start dialog exists already.
    StartDialog();
    ~StartDialog() override;

    void update() override;
    void onCloseButton() override;
    bool handleEvent(ovo::Event* event) override;

    // False when the port cannot be opened: nothing is hosted, "server" is
    // off and a "network error" naming the port is in front.
    bool host();
    void connect(const std::string& address, int32_t port);
    void pollConnect();
    void resetConnection();
    void requestServerList();
    void onServerList();
    void requestValidate();

    const GameSettings& getSettings() const { return settings_; }
    const std::string& getHostError() const { return hostError_; }
    const std::shared_ptr<ConnectThread>& getConnectThread() const { return connect_; }
    const std::shared_ptr<ulk::HTTPRequestAsync>& getListRequest() const { return listRequest_; }
    const std::shared_ptr<ulk::HTTPRequestAsync>& getValidateRequest() const { return validateRequest_; }
    // The first descendant with this id.
    ovo::Window* findWidget(int id) const;
    ovo::Panel* getSettingsPanel() const { return settingsPanel_; }
    ovo::Panel* getClientPanel() const { return clientPanel_; }
    ovo::Panel* getWavePanel() const { return wavePanel_; }
    ovo::Panel* getTimePanel() const { return timePanel_; }
    ovo::Panel* getCoreLifePanel() const { return corePanel_; }
    ovo::Combo* getServerCombo() const { return servers_; }
    ovo::Edit* getAddressEdit() const { return address_; }
    ovo::Edit* getPortEdit() const { return port_; }
    ovo::Label* getStatusLabel() const { return status_; }
    ovo::Button* getStartButton() const { return start_; }

private:
    void networkChosen(int id);
    void turnOthersOff(int first, int last, int on);
    void connectTyped();
    // Gives the pending connect up without waiting for its thread.
    void releaseConnect();
    void showMessage(const std::wstring& title, const std::wstring& text);

    std::shared_ptr<ConnectThread> connect_;
    std::shared_ptr<ulk::HTTPRequestAsync> listRequest_;
    std::shared_ptr<ulk::HTTPRequestAsync> validateRequest_;
    ovo::Panel* networkPanel_;
    ovo::Panel* settingsPanel_;
    ovo::Panel* clientPanel_;
    ovo::Panel* wavePanel_;
    ovo::Panel* timePanel_;
    ovo::Panel* corePanel_;
    ovo::Combo* servers_;
    ovo::Edit* address_;
    ovo::Edit* port_;
    ovo::Label* status_;
    ovo::Button* start_;
    GameSettings settings_;
    // Why the last attempt to host failed; empty while hosting works.
    std::string hostError_;
};

// A port typed as text: digits only (leading and trailing blanks allowed),
// at most 65535. False for anything else.
bool parsePortText(const std::string& text, int32_t& port);

}  // namespace zorvan

/*
 * Drives the dialog in which a player hosts, joins or plays locally and picks the match settings.
 * Button and combo events fill settings_ or switch the network role, while update() polls the two
 * slow jobs, a connection attempt on its own thread and the HTTP request for the server list. The
 * current input server and client live outside the dialog, so each change of role first gives up
 * the attempt, then drops server and client. Start sends a message through the client when
 * hosting, and fades straight into the match when playing locally.
 */
#include "zorvan/app/StartDialog.h"

#include <cstdio>
#include <ctime>
#include <istream>

#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/Panel.h"
#include "ovo/ToolTip.h"
#include "ovo/text.h"
#include "ulk/HTTPRequest.h"
#include "ulk/text.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/Selecter.h"
#include "zorvan/app/ServerListItem.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/NMessage.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputClientLocal.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"

namespace zorvan {

namespace {

const ulk::vector2 kMessagePos(120, 90);
const ulk::vector2 kMessageSize(300, 200);
const wchar_t* const kConnecting = L"connectiong. please wait...";

struct ToggleSpec {
    int id;
    const wchar_t* text;
    float x, y;
    const wchar_t* help;
};

// handleEvent gets the level by subtracting the first id, and turnOthersOff walks the range, so
// the ids must stay consecutive and in level order.
const ToggleSpec kLevels[] = {
    {115, L"light", 5, 20, L"初期破片倍率1.0\n少々画面が寂しいモードです。"},
    {116, L"normal", 5, 45, L"初期破片倍率1.8\nそこそこ画面が賑やかなモードです。"},
    {117, L"heavy", 5, 70, L"初期破片倍率3.2\n適度に画面が賑やかなモードです。"},
    {118, L"excess", 5, 95, L"初期破片倍率4.8\n必要以上に画面が賑やかなモードです。"},
    {119, L"future", 5, 130, L"初期破片倍率9.0\n2年後くらいの最新マシンで快適に遊べると思います。"},
};

// The order is the mode number as well: the first row is mode 0, and the third, mode 2, brings up
// the core life panel.
const ToggleSpec kMaps[] = {
    {120, L"horde", 100, 20, L"全プレイヤーで協力し、\n押し寄せる敵からひたすら耐えるマップです。"},
    {121, L"deathmatch", 100, 45, L"個人戦。\nプレイヤー毎のkill数を競い合うマップです。"},
    {122, L"team fortress", 100, 70,
     L"チームバトル。\nチーム毎に要塞が用意され、\n相手チームの要塞のコアを破壊することで\n勝利となります。"},
};

// Depth-first, so the first match wins and ids must be unique within the dialog. Returns null when
// no window has the id.
ovo::Window* findIn(ovo::Window* in, int id) {
    for (ovo::Window* child : in->getChildren()) {
        if (child->getId() == id) return child;
        if (ovo::Window* found = findIn(child, id)) return found;
    }
    return nullptr;
}

ovo::ToggleButton* toggle(ovo::Window* parent, const wchar_t* text, int id, float x, float y, float w, float h) {
    return new ovo::ToggleButton(parent, ulk::vector2(x, y), ulk::vector2(w, h), text, id);
}

ovo::Label* label(ovo::Window* parent, const wchar_t* text, float x, float y, float w, float h) {
    return new ovo::Label(parent, ulk::vector2(x, y), ulk::vector2(w, h), text);
}

ovo::Panel* panel(ovo::Window* parent, float x, float y, float w, float h) {
    return new ovo::Panel(parent, ulk::vector2(x, y), ulk::vector2(w, h));
}

// A combo of rows, the one at `selected` chosen.
ovo::Combo* combo(ovo::Window* parent, int id, const std::vector<std::string>& rows, size_t selected) {
    auto* c = new ovo::Combo(parent, ulk::vector2(10, 20), ulk::vector2(50, 16), id);
    for (const std::string& row : rows) c->addItem(new ovo::ListItem(ovo::toWString(row)));
    c->select(selected);
    return c;
}

// Does nothing for a null widget or one that is not a button, so the result of findWidget can be
// passed in unchecked.
void setOn(ovo::Window* widget, bool on) {
    if (auto* b = dynamic_cast<ovo::Button*>(widget)) b->setState(on ? ovo::Button::PRESSED : ovo::Button::RELEASED);
}

// An empty string means that there is no list service; callers test for it before they build a
// request.
std::string serverListHost() {
    INetServices* services = getNetServices();
    return services ? services->getServerListHost() : std::string();
}

// Only fills in the request; the caller keeps the pointer and starts it.
std::shared_ptr<ulk::HTTPRequestAsync> makeRequest(const std::string& path) {
    auto request = std::make_shared<ulk::HTTPRequestAsync>();
    request->method = "get";
    request->host = serverListHost();
    request->path = path;
    return request;
}

}  // namespace

// Accepts blanks around the digits but not between them: " 8080 " gives 8080, while "80 81", "-1"
// and an empty text are refused. port is written only on success.
bool parsePortText(const std::string& text, int32_t& port) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the value stays small however long the text is: 65535 passes
        // and 65536 is refused at its last digit.
        if (value > 65535) return false;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits == 0 || i != text.size()) return false;
    port = static_cast<int32_t>(value);
    return true;
}

// ---- ConnectThread ----

StartDialog::ConnectThread::ConnectThread(const std::shared_ptr<InputClientIP>& client, const std::string& address,
                                          int32_t port)
    : client_(client), address_(address), port_(port), success_(false) {}

// run() uses the members, so the object must outlast the thread. This blocks until the thread
// ends, which is why releaseConnect hands an unfinished attempt to abandonThread instead of
// dropping it.
StartDialog::ConnectThread::~ConnectThread() { join(); }

void StartDialog::ConnectThread::abandon() { client_->abandon(); }

// Runs on the worker thread and touches no window. The outcome is left in success_ or error_ for
// pollConnect, and the exception stops here, as one that left the thread would end the program.
void StartDialog::ConnectThread::run() {
    try {
        client_->connect(address_, std::to_string(port_));
        success_ = true;
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> guard(errorLock_);
        error_ = e.what();
        // A failure must never read as "still connecting".
        if (error_.empty()) error_ = "connection failed";
    }
}

// Returns a copy made under the lock, as the worker may be writing the text at the same moment.
// Empty means no failure so far.
std::string StartDialog::ConnectThread::getError() const {
    std::lock_guard<std::mutex> guard(errorLock_);
    return error_;
}

// ---- StartDialog ----

StartDialog::StartDialog()
    : ovo::Dialog(getDialogLayer(), ulk::vector2(140, 100), ulk::vector2(360, 230), L"start", kDialogId,
                  MOVABLE | RESIZABLE | CLOSE_BUTTON),
      networkPanel_(nullptr),
      settingsPanel_(nullptr),
      clientPanel_(nullptr),
      wavePanel_(nullptr),
      timePanel_(nullptr),
      corePanel_(nullptr),
      servers_(nullptr),
      address_(nullptr),
      port_(nullptr),
      status_(nullptr),
      start_(nullptr) {
    ScreenRegistry& screens = getScreens();
    // Thrown before the registry is written, so the dialog already open stays registered.
    if (screens.startDialog) throw Error("StartDialog::StartDialog()");
    screens.startDialog = this;
    settings_.file.clear();
    // These defaults must agree with the widgets chosen below: level 2 is the third toggle, wave 1
    // and 3 minutes are the first rows, and strength 1.0 is row 1 of the core combo. Creating the
    // widgets does not set them.
    settings_.level = 2;
    settings_.mode = 0;
    settings_.seed = static_cast<int32_t>(std::time(nullptr));
    settings_.delay = 0;
    settings_.startWave = 1;
    settings_.minutes = 3;
    settings_.strength = 1.0f;

    networkPanel_ = panel(this, 0, 30, 60, 200);
    // The settings and client panels cover the same rectangle, so one of them has to be hidden
    // whenever the other is shown.
    settingsPanel_ = panel(this, 60, 30, 300, 200);
    clientPanel_ = panel(this, 60, 30, 300, 200);
    clientPanel_->setVisible(false);

    label(networkPanel_, L"network", 5, 0, 100, 20);
    toggle(networkPanel_, L"server", kServer, 5, 20, 50, 20);
    toggle(networkPanel_, L"client", kClient, 5, 45, 50, 20);
    toggle(networkPanel_, L"local", kLocal, 5, 80, 50, 20);

    std::string lastServer;
    int32_t lastPort = 0;
    {
        // The values are copied out under the lock, which is released before any widget is built.
        Config& config = getConfig();
        std::lock_guard<std::mutex> guard(config.getMutex());
        lastServer = config.lastServer;
        lastPort = config.lastPort;
    }
    label(clientPanel_, L"server list", 5, 0, 190, 20);
    servers_ = new ovo::Combo(clientPanel_, ulk::vector2(5, 20), ulk::vector2(280, 16), kServerCombo);
    new ovo::Button(clientPanel_, ulk::vector2(155, 40), ulk::vector2(60, 16), L"update", kUpdate);
    new ovo::Button(clientPanel_, ulk::vector2(220, 40), ulk::vector2(60, 16), L"connect", kListConnect);
    label(clientPanel_, L"address", 5, 70, 140, 20);
    label(clientPanel_, L"port", 150, 70, 60, 20);
    address_ = new ovo::Edit(clientPanel_, ulk::vector2(5, 90), ulk::vector2(140, 16), ulk::toWideStringReplacing(lastServer),
                             kAddress);
    port_ = new ovo::Edit(clientPanel_, ulk::vector2(150, 90), ulk::vector2(60, 16),
                          ovo::toWString(ulk::format("%d", lastPort)), kPort);
    new ovo::Button(clientPanel_, ulk::vector2(220, 90), ulk::vector2(60, 16), L"connect", kConnect);
    status_ = label(clientPanel_, L"", 5, 120, 200, 20);

    label(settingsPanel_, L"mode", 5, 0, 100, 20);
    for (const ToggleSpec& t : kLevels)
        new ovo::ToolTip(t.help, toggle(settingsPanel_, t.text, t.id, t.x, t.y, 90, 20));
    label(settingsPanel_, L"map", 100, 0, 100, 20);
    for (const ToggleSpec& t : kMaps)
        new ovo::ToolTip(t.help, toggle(settingsPanel_, t.text, t.id, t.x, t.y, 110, 20));
    start_ = new ovo::Button(settingsPanel_, ulk::vector2(200, 170), ulk::vector2(90, 20), L"start", kStart);

    // The wave, time and core panels share one place. Wave starts visible because the mode starts
    // at 0; handleEvent swaps them when the map changes.
    wavePanel_ = panel(settingsPanel_, 210, 0, 180, 200);
    label(wavePanel_, L"wave", 10, 0, 100, 20);
    std::vector<std::string> waves;
    for (int i = 1; i <= 30; ++i) waves.push_back(ulk::format("%d", i));
    combo(wavePanel_, kWaveCombo, waves, 0);
    timePanel_ = panel(settingsPanel_, 210, 0, 180, 200);
    label(timePanel_, L"time", 10, 0, 100, 20);
    combo(timePanel_, kTimeCombo, {"3m", "5m", "8m"}, 0);
    timePanel_->setVisible(false);
    corePanel_ = panel(settingsPanel_, 210, 0, 180, 200);
    label(corePanel_, L"core life", 10, 0, 100, 20);
    combo(corePanel_, kCoreCombo, {"x0.5", "x1.0", "x2.0", "x3.0", "x5.0"}, 1);
    corePanel_->setVisible(false);

    setOn(findWidget(117), true);
    setOn(findWidget(kHorde), true);

    subscribe(ovo::EVENT_WINDOW_CREATED);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_COMBO_CHANGED);

    // Reopening the dialog must not disturb a running host or a remote client, so these two cases
    // only set the widgets to match. Anything else, a local client included, is reset and replaced
    // by hosting.
    if (isHosting()) {
        setOn(findWidget(kServer), true);
    } else if (std::dynamic_pointer_cast<InputClientIP>(getInputClient())) {
        setOn(findWidget(kClient), true);
        settingsPanel_->setVisible(false);
        clientPanel_->setVisible(true);
    } else {
        // Set before host(), which switches the toggle off again if it fails.
        setOn(findWidget(kServer), true);
        resetConnection();
        // Raised first, so that an error of host() comes in front of it.
        bringToFront();
        host();
        // Skips the final bringToFront, which would put the dialog over an error message from
        // host().
        return;
    }
    bringToFront();
}

StartDialog::~StartDialog() {
    if (getScreens().startDialog == this) getScreens().startDialog = nullptr;
    // Hands a running attempt over before the members go; otherwise the ConnectThread destructor
    // could hold up the main thread.
    releaseConnect();
    // The requests give up at once when released.
    listRequest_.reset();
    validateRequest_.reset();
}

// The cast is needed because findIn returns a window that can be changed; the search itself
// changes nothing.
ovo::Window* StartDialog::findWidget(int id) const { return findIn(const_cast<StartDialog*>(this), id); }

void StartDialog::update() {
    ovo::Dialog::update();
    // Polled here because the outcomes arise on other threads or over time, while messages and
    // list rows are made on the main thread.
    pollConnect();
    onServerList();
}

// The close button gives up the session as well. The destructor leaves server and client alone, so
// they survive when the dialog goes for another reason.
void StartDialog::onCloseButton() {
    close();
    resetInputServer();
    resetInputClient();
}

// Returns true once the server runs and the attempt to reach it has begun; the connection itself
// is reported later by pollConnect. Any earlier server and client should be reset first, as
// resetConnection does.
bool StartDialog::host() {
    auto server = std::make_shared<InputServer>();
    setInputServer(server);
    try {
        server->start();
    } catch (const std::exception& e) {
        // The port is taken or cannot be opened: nothing is hosted, and
        // "start" must not begin a match alone as if it were.
        resetInputServer();
        resetInputClient();
        setOn(findWidget(kServer), false);
        // Kept after the message is dismissed, so that the start button can give the same reason
        // again.
        hostError_ = ulk::format("cannot host on port %d: ", getConfiguredPort()) + e.what();
        std::fprintf(stderr, "error: %s\n", hostError_.c_str());
        showMessage(L"network error", ulk::toWideStringReplacing(hostError_));
        return false;
    }
    hostError_.clear();
    // The host joins its own server over the loopback interface, so it goes through the same
    // client path as everyone else.
    connect("127.0.0.1", getConfiguredPort());
    openChatWindow();
    // Puts the dialog back in front after the chat window has opened.
    bringToFront();
    return true;
}

void StartDialog::showMessage(const std::wstring& title, const std::wstring& text) {
    (new ovo::MessageDialog(title, text, kMessagePos, kMessageSize))->bringToFront();
}

void StartDialog::releaseConnect() {
    if (!connect_) return;
    connect_->abandon();
    // Kept until its thread ends; the main thread does not wait for it.
    abandonThread(connect_);
    connect_.reset();
}

// Returns at once. The client is made the current one before it is connected, so pollConnect can
// later tell whether something replaced it in the meantime.
void StartDialog::connect(const std::string& address, int32_t port) {
    status_->setText(kConnecting);
    // The old attempt is given up before its client is dropped.
    releaseConnect();
    resetInputClient();
    auto client = std::make_shared<InputClientIP>();
    setInputClient(client);
    connect_ = std::make_shared<ConnectThread>(client, address, port);
    connect_->start();
}

// An attempt is in one of three states: succeeded, failed with a text, or still running, which
// shows as neither and is left for the next update.
void StartDialog::pollConnect() {
    if (connect_) {
        if (connect_->succeeded()) {
            connect_->join();
            // Copied first, since the next line may destroy the thread object that holds the
            // client.
            std::shared_ptr<InputClientIP> client = connect_->getClient();
            connect_.reset();
            // Started only while it is still the current one.
            if (getInputClient() == client) client->start();
        } else {
            const std::string error = connect_->getError();
            if (!error.empty()) {
                showMessage(L"network error", ulk::toWideStringReplacing(error));
                connect_.reset();
                // With a row of the server list chosen, a failed attempt also asks the list
                // service to validate its entries.
                if (servers_->getSelection()) requestValidate();
            }
        }
    }
    // Clears the "please wait" text however the attempt ended. The text is tested first, so the
    // label is not set again on each update.
    if (!connect_ && status_ && !status_->getText().empty()) status_->setText(L"");
}

// The attempt goes first because its thread is still using the client that is reset below.
void StartDialog::resetConnection() {
    releaseConnect();
    resetInputServer();
    resetInputClient();
}

// A request under way is left to finish, so repeated clicks on update do not stack up. The old
// rows go even when no service is configured.
void StartDialog::requestServerList() {
    if (listRequest_) return;
    servers_->clear();
    // No service configured: nothing is asked.
    if (serverListHost().empty()) return;
    // A plain ListItem, so the code that looks for a ServerListItem ignores this placeholder if it
    // is chosen.
    servers_->addItem(new ovo::ListItem(L"connecting..."));
    listRequest_ = makeRequest("/zorvan/server/");
    listRequest_->start();
}

// Called on each update and does nothing until the request is done. Rows are added by the main
// thread, and the placeholder is removed whether the request succeeded or not.
void StartDialog::onServerList() {
    if (!listRequest_ || !listRequest_->isDone()) return;
    servers_->clear();
    if (listRequest_->getStatus() == 200 && listRequest_->succeeded()) {
        std::istream& body = listRequest_->getBody();
        std::string line;
        size_t rows = 0;
        while (rows < kMaxServers && std::getline(body, line)) {
            // getline removes only the newline, so a line that ended in CR LF still carries the
            // CR.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ServerLine server;
            // Lines that do not parse are skipped and do not count towards kMaxServers.
            if (!parseServerLine(line, server)) continue;
            servers_->addItem(new ServerListItem(server.address, server.port, server.name, server.comment));
            ++rows;
        }
    } else {
        showMessage(L"network error", ovo::toWString(ulk::format("return code: %d", listRequest_->getStatus())));
    }
    // Must be released on both paths, as requestServerList refuses to start while a request is
    // held.
    listRequest_.reset();
}

// One request at a time; a finished one is replaced by the next.
void StartDialog::requestValidate() {
    if (validateRequest_ && !validateRequest_->isDone()) return;
    if (serverListHost().empty()) return;
    validateRequest_ = makeRequest("/zorvan/server/validate");
    validateRequest_->start();
}

// Covers first to last inclusive. The toggle named by on is skipped, not switched on, so its state
// stays whatever the caller left.
void StartDialog::turnOthersOff(int first, int last, int on) {
    for (int id = first; id <= last; ++id)
        if (id != on) setOn(findWidget(id), false);
}

// Expects one of the three network ids. The old role is torn down before the new one is set up,
// even if the same toggle is chosen again.
void StartDialog::networkChosen(int id) {
    resetConnection();
    if (id == kLocal) {
        setInputClient(std::make_shared<InputClientLocal>());
        settingsPanel_->setVisible(true);
    } else if (id == kServer) {
        // The result is not needed here: on failure host() has shown the message and switched its
        // toggle off, and turnOthersOff leaves that as it is.
        host();
        settingsPanel_->setVisible(true);
    } else {
        // Choosing client only fetches the list; no input client exists until one of the connect
        // buttons starts an attempt.
        requestServerList();
        settingsPanel_->setVisible(false);
    }
    clientPanel_->setVisible(id == kClient);
    turnOthersOff(kLocal, kClient, id);
}

// The port is checked before anything is stored, so a bad entry changes neither the configuration
// nor the current connection.
void StartDialog::connectTyped() {
    const std::string address = ulk::toNarrowString(address_->getText());
    int32_t port = 0;
    if (!parsePortText(ulk::toNarrowString(port_->getText()), port)) {
        showMessage(L"error", L"portには数値を入力してください");
        return;
    }
    {
        Config& config = getConfig();
        std::lock_guard<std::mutex> guard(config.getMutex());
        config.lastServer = address;
        // The narrowing loses nothing, because parsePortText accepts no value above 65535.
        config.lastPort = static_cast<uint16_t>(port);
    }
    connect(address, port);
}

bool StartDialog::handleEvent(ovo::Event* event) {
    ovo::Window* source = event->source;
    // Subscribed events can come from other windows too. Those get id 0 and are kept from the
    // button and combo cases by this flag.
    const bool mine = source && source != this && isAncestorOf(source);
    const int id = mine ? source->getId() : 0;
    switch (event->type) {
    case ovo::EVENT_WINDOW_CREATED:
        // Puts the menu cursor on the start button as soon as its creation is announced, instead
        // of on the first candidate.
        if (source && source == start_) {
            if (Selecter* cursor = getScreens().selecter) cursor->select(start_);
            return true;
        }
        break;
    case ovo::EVENT_BUTTON_PRESSED:
        if (!mine || !dynamic_cast<ovo::ToggleButton*>(source)) break;
        // A press picks a member of a group: its number is the distance from the group's first id,
        // and the rest of the range is switched off. The third level toggle gives level 2.
        if (id >= kLocal && id <= kClient) {
            networkChosen(id);
            return true;
        }
        if (id >= kLight && id <= kFuture) {
            settings_.level = id - kLight;
            turnOthersOff(kLight, kFuture, id);
            return true;
        }
        if (id >= kHorde && id <= kTeamFortress) {
            settings_.mode = id - kHorde;
            turnOthersOff(kHorde, kTeamFortress, id);
            wavePanel_->setVisible(settings_.mode == 0);
            timePanel_->setVisible(settings_.mode == 1);
            corePanel_->setVisible(settings_.mode == 2);
            return true;
        }
        break;
    case ovo::EVENT_BUTTON_CLICKED:
        if (!mine) break;
        // The second range spans the level and map groups together, which works because their ids
        // follow one another.
        if (dynamic_cast<ovo::ToggleButton*>(source) &&
            ((id >= kLocal && id <= kClient) || (id >= kLight && id <= kTeamFortress))) {
            // A group always keeps one toggle on.
            setOn(source, true);
            return true;
        }
        if (id == kConnect) {
            connectTyped();
            return true;
        }
        if (id == kListConnect) {
            // The cast fails for no selection and for the placeholder row alike, and the click
            // then has no effect.
            if (auto* item = dynamic_cast<ServerListItem*>(servers_->getSelection()))
                connect(item->getAddress(), item->getPort());
            return true;
        }
        if (id == kUpdate) {
            requestServerList();
            return true;
        }
        if (id == kStart) {
            // When hosting, the match is not opened here: the settings go out as a start message
            // through the client. Only a local client leads directly to the fade.
            if (isHosting()) {
                std::shared_ptr<IInputClient> client = getInputClient();
                // Read at the moment of starting, since the delay belongs to the connection and
                // not to a widget.
                settings_.delay = client ? client->getDelay() : 0;
                if (client) client->sendMessage(NMessage::makeStart(settings_));
            } else if (!std::dynamic_pointer_cast<InputClientLocal>(getInputClient())) {
                // Hosting failed and nothing else was chosen: say so again
                // rather than begin a match alone.
                showMessage(L"network error",
                            ulk::toWideStringReplacing(hostError_.empty() ? std::string("this machine does not host") : hostError_));
            } else {
                openFadeToGame(settings_);
            }
            return true;
        }
        break;
    case ovo::EVENT_COMBO_CHANGED: {
        if (!mine) break;
        // The cast is unchecked: combo changes have to arrive as a ListEvent, and its item may be
        // null.
        auto* row = static_cast<ovo::ListEvent*>(event)->item;
        if (id == kServerCombo) {
            // A listed server fills the address and port fields.
            if (auto* server = dynamic_cast<ServerListItem*>(row)) {
                address_->setText(ulk::toWideStringReplacing(server->getAddress()));
                port_->setText(ovo::toWString(ulk::format("%d", server->getPort())));
            }
            return true;
        }
        // A null row becomes an empty text, which none of the scans below accept, so the setting
        // keeps its last value.
        const std::string text = row ? ulk::toNarrowString(row->getText()) : std::string();
        if (id == kWaveCombo) {
            int wave = 0;
            if (std::sscanf(text.c_str(), "%d", &wave) == 1) settings_.startWave = wave;
            return true;
        }
        if (id == kTimeCombo) {
            int minutes = 0;
            // "5m" gives 5. The count is 1 once the number is read, so the trailing letter is not
            // checked.
            if (std::sscanf(text.c_str(), "%dm", &minutes) == 1) settings_.minutes = minutes;
            return true;
        }
        if (id == kCoreCombo) {
            float strength = 0;
            // The leading 'x' has to match before the number is read: "x0.5" gives 0.5.
            if (std::sscanf(text.c_str(), "x%f", &strength) == 1) settings_.strength = strength;
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Whatever was not handled above goes on to the base dialog.
    return ovo::Dialog::handleEvent(event);
}

// The pointer is not kept, as the constructor registers the dialog and the destructor clears the
// entry.
void openStartDialog() {
    if (!getScreens().startDialog) new StartDialog();
}

}  // namespace zorvan

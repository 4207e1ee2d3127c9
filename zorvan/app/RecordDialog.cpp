/*
 * Lists the saved matches of the record folder and plays or deletes the selected one. The
 * constructor builds the window and scans the folder once, reading the head of each file into a
 * RecordItem for its row and tooltip. Play, or activating a row, goes through playRecord(), which
 * starts a match whose settings name the file; delete asks first and acts when the answer event
 * arrives. One dialog exists at a time, tracked by the ScreenRegistry.
 */
#include "zorvan/app/RecordDialog.h"

#include <ctime>

#include "ovo/Button.h"
#include "ovo/Label.h"
#include "ovo/ToolTip.h"
#include "platform/FileSystem.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "ulk/text.h"
#include "zorvan/app/PlainName.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/GameSettings.h"

namespace zorvan {

namespace {
const char* const kRecordFolder = "record";

std::string recordPath(const std::string& name) { return std::string(kRecordFolder) + "/" + name; }
}  // namespace

const char* levelName(int32_t level) {
    static const char* const names[] = {"light", "normal", "heavy", "excess", "future"};
    // The level can come from a file, so a number outside the table shows as "?" instead of
    // reading past it.
    return level >= 0 && level < 5 ? names[level] : "?";
}

const char* modeName(int32_t mode) {
    static const char* const names[] = {"horde", "deathmatch", "team fortress"};
    return mode >= 0 && mode < 3 ? names[mode] : "?";
}

RecordItem::RecordItem()
    : ovo::ListItem(L""),
      level(0),
      mode(0),
      averageFrameRate(0),
      sessionCount(0),
      length(0),
      toolTip_(nullptr) {}

// The player name comes from the file: a byte that is no character of the
// user's set shows as '?' and leaves the rest of the row readable.
void RecordItem::updateText() {
    setText(ulk::toWideStringReplacing(
        ulk::format("%s %s %s", playerName.c_str(), levelName(level), modeName(mode))));
}

void RecordItem::createToolTip() {
    // The length counts 60 to the second: 5490 gives 5490 / 3600 = 1 minute and 1890 / 60 = 31
    // seconds, shown as 1m31s.
    toolTipText_ = ulk::toWideStringReplacing(ulk::format("name: %s\nmode: %s\nstage: %s\ntime: %dm%02ds\navg fps:%d",
                                                          playerName.c_str(), levelName(level), modeName(mode),
                                                          length / 3600, (length % 3600) / 60, averageFrameRate));
    // A second call replaces the tooltip, so an item has one at most.
    if (toolTip_) toolTip_->close();
    toolTip_ = new ovo::ToolTip(toolTipText_, this);
}

RecordDialog::RecordDialog()
    : ovo::Dialog(getDialogLayer(), ulk::vector2(15, 15), ulk::vector2(210, 325), L"record", kDialogId,
                  MOVABLE | RESIZABLE | CLOSE_BUTTON),
      list_(nullptr) {
    ScreenRegistry& screens = getScreens();
    if (screens.recordDialog) throw Error("RecordDialog::RecordDialog()");
    screens.recordDialog = this;
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_ITEM_ACTIVATED);
    subscribe(ovo::EVENT_CONFIRMED);
    ovo::Window* body = new ovo::Window(this, ulk::vector2(5, 30), ulk::vector2(200, 290));
    new ovo::Label(body, ulk::vector2(0, 0), ulk::vector2(200, 16), L"local data");
    new ovo::Button(body, ulk::vector2(0, 20), ulk::vector2(60, 20), L"play", kPlayId);
    new ovo::Button(body, ulk::vector2(130, 20), ulk::vector2(60, 20), L"delete", kDeleteId);
    list_ = new ovo::List(body, ulk::vector2(0, 45), ulk::vector2(200, 245), kListId);
    scanRecords();
    if (getParent()) getParent()->raiseChild(this);
    raiseEventPriority();
}

RecordDialog::~RecordDialog() {
    if (getScreens().recordDialog == this) getScreens().recordDialog = nullptr;
}

void RecordDialog::scanRecords() {
    std::vector<std::string> names;
    platform::listDirectory(kRecordFolder, names);
    for (const std::string& name : names) {
        // Skips "." and ".." and names with a separator, so the path stays inside the folder. The
        // empty name needs its own test, as plainName() returns it unchanged.
        if (plainName(name) != name || name.empty()) continue;
        // The new file of a save not yet finished, or never finished.
        if (platform::temporaryFileOwner(name)) continue;
        // Only a regular file opens, without waiting on it.
        ulk::gzbstream in(recordPath(name), "rb");
        if (in.fail()) continue;
        int32_t version = 0;
        // The reads follow the file's layout: version, settings, average frame rate, session
        // count, then the first session's name and length. Leaving one out would shift those after
        // it.
        ulk::readValue(in, version);
        if (in.readFailed() || (version != 101 && version != 105)) continue;
        GameSettings settings;
        GameSettings::read(settings, in);
        int32_t averageFrameRate = 0;
        int32_t sessionCount = 0;
        ulk::readValue(in, averageFrameRate);
        ulk::readValue(in, sessionCount);
        std::string playerName;
        int32_t length = 0;
        // A file without a session has nobody to name and no length.
        if (!in.readFailed() && sessionCount > 0) {
            ulk::readString(in, playerName);
            ulk::readValue(in, length);
        }
        // A short file or a negative count gives no row; the item is made after this, so nothing
        // has to be undone.
        if (in.readFailed() || sessionCount < 0) continue;
        RecordItem* item = new RecordItem();
        item->fileName = name;
        item->playerName = playerName;
        item->level = settings.level;
        item->mode = settings.mode;
        item->averageFrameRate = averageFrameRate;
        item->sessionCount = sessionCount;
        item->length = length;
        list_->addItem(item);
        item->updateText();
        item->createToolTip();
    }
}

RecordItem* RecordDialog::selected() const {
    if (list_->getSelectedCount() == 0) return nullptr;
    return dynamic_cast<RecordItem*>(list_->getSelectedItem(0));
}

bool RecordDialog::handleEvent(ovo::Event* event) {
    switch (event->type) {
    case ovo::EVENT_BUTTON_CLICKED:
        // Clicks are subscribed to, so those of other windows can arrive; they go on to the base
        // class.
        if (!event->source || !isAncestorOf(event->source)) break;
        if (event->source->getId() == kPlayId) {
            // With no row selected the click is consumed and nothing happens.
            if (RecordItem* item = selected()) playRecord(item->fileName);
            return true;
        }
        if (event->source->getId() == kDeleteId) {
            if (selected())
                new ovo::ConfirmDialog(L"delete", L"選択されたデータを消去します。\nよろしいですか？", kConfirmId,
                                       ulk::vector2(20, 50), ulk::vector2(240, 160));
            return true;
        }
        break;
    case ovo::EVENT_CONFIRMED: {
        if (!event->source || event->source->getId() != kConfirmId) break;
        auto* answer = static_cast<ovo::DialogEvent*>(event);
        if (answer->result) {
            // The answer carries no item, so the selection is looked up again.
            if (RecordItem* item = selected()) {
                // The file goes first, while the item still holds its name.
                platform::removeFile(recordPath(item->fileName));
                list_->removeItem(item);
            }
        }
        return true;
    }
    case ovo::EVENT_ITEM_ACTIVATED:
        if (event->source != list_) break;
        if (auto* item = dynamic_cast<RecordItem*>(static_cast<ovo::ListEvent*>(event)->item))
            playRecord(item->fileName);
        return true;
    default:
        break;
    }
    // Events not taken above are left to the dialog's own handling.
    return ovo::Dialog::handleEvent(event);
}

void openRecordDialog() {
    // The constructor registers the dialog, so the pointer is not kept here. Asking again while it
    // is open does nothing, where a second one would throw.
    if (!getScreens().recordDialog) new RecordDialog();
}

void playRecord(const std::string& name) {
    // Reduced to its last part before use: "x/a.rec" opens "record/a.rec", and a name ending in a
    // separator starts nothing.
    const std::string plain = plainName(name);
    if (plain.empty()) return;
    GameSettings settings;
    settings.file = recordPath(plain);
    settings.level = 2;
    settings.mode = 0;
    settings.seed = static_cast<int32_t>(std::time(nullptr));
    settings.startWave = 1;
    settings.minutes = 3;
    settings.strength = 1.0f;
    openFadeToGame(settings);
}

}  // namespace zorvan

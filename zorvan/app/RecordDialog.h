#pragma once
#include <cstdint>
#include <string>

#include "ovo/Dialog.h"
#include "ovo/List.h"

namespace ovo {
class ToolTip;
}  // namespace ovo

namespace zorvan {

// One readable replay in the record folder.
class RecordItem : public ovo::ListItem {
public:
    RecordItem();

    void updateText();
    void createToolTip();
    const std::wstring& getToolTipText() const { return toolTipText_; }

    std::string fileName;
    std::string playerName;
    int32_t level;
    int32_t mode;
    int32_t averageFrameRate;
    int32_t sessionCount;
    int32_t length;

private:
    ovo::ToolTip* toolTip_;
    std::wstring toolTipText_;
};

// Lists the replays of "record", plays one or deletes one after asking.
class RecordDialog : public ovo::Dialog {
public:
    enum : int { kDialogId = 127, kListId = 128, kPlayId = 130, kDeleteId = 132, kConfirmId = 133 };

    // Throws when a record dialog exists already.
    RecordDialog();
    ~RecordDialog() override;

    void scanRecords();
    bool handleEvent(ovo::Event* event) override;

    ovo::List* getList() const { return list_; }

private:
    RecordItem* selected() const;

    ovo::List* list_;
};

// Level and mode names; "?" outside the tables.
const char* levelName(int32_t level);
const char* modeName(int32_t mode);

// Fades into a match that plays "record/" + the plain form of the name.
void playRecord(const std::string& name);

}  // namespace zorvan

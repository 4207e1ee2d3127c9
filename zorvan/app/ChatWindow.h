#pragma once
#include <deque>
#include <string>

#include "ovo/Panel.h"
#include "ovo/Window.h"

namespace ovo {
class Edit;
class ToggleButton;
}  // namespace ovo

namespace zorvan {

// The chat log and pings of a network match, with an entry line that sends
// CHAT messages. Folds to a small toggle that blinks on unread lines.
class ChatWindow : public ovo::Window {
public:
    // The newest line first, at most kMaxLines.
    class TextField : public ovo::Panel {
    public:
        static constexpr size_t kMaxLines = 15;
        TextField(ovo::Window* parent, const ulk::vector2& position, const ulk::vector2& size);
        void addLine(const std::string& text);
        void draw() override;
        const std::deque<std::wstring>& getLines() const { return lines_; }

    private:
        std::deque<std::wstring> lines_;
    };

    // Throws when a chat window exists already.
    ChatWindow();
    ~ChatWindow() override;

    void update() override;
    bool handleEvent(ovo::Event* event) override;

    TextField* getLog() const { return log_; }
    ovo::Edit* getEntry() const { return entry_; }
    ovo::ToggleButton* getToggle() const { return toggle_; }
    bool isRead() const { return read_; }
    void setUnread() { read_ = false; }

private:
    void unfold();
    void fold();

    TextField* log_;
    ovo::Edit* entry_;
    ovo::ToggleButton* toggle_;
    bool read_;
    float phase_;
};

}  // namespace zorvan

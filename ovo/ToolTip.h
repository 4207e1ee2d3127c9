#pragma once
#include <cstdint>

#include "ovo/Timer.h"
#include "ovo/Window.h"

namespace ovo {

// A text that fades in 300 ms after the pointer last moved over its owner,
// 15 units below the pointer, and vanishes on the next motion or button.
class ToolTip : public Window {
public:
    ToolTip(const std::wstring& text, Window* owner);
    // Removes the pending timer first.
    ~ToolTip() override;

    bool handleEvent(Event* event) override;
    void draw() override;
    float getDrawOrder() const override;

    // How far the fade-in is, 0..1 (100 ms from showing).
    float getOpacity() const;

private:
    TimerRecord timer_;
    uint32_t shownAt_;
};

}  // namespace ovo

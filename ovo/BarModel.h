#pragma once
#include "ovo/Rect.h"
#include "ulk/vector.h"

namespace ovo {

class Window;

// The value, range and thumb geometry shared by Slider and ScrollBar. Both
// keep one and differ only in their track and thumb rules.
struct BarModel {
    enum Orientation : int32_t { HORIZONTAL = 0, VERTICAL = 1 };

    int32_t orientation = HORIZONTAL;
    bool dragging = false;
    float thickness = 12;
    float step = 10;
    float value = 0;
    float maximum = 100;
    float thumbLength = 10;
    // Derived by layout().
    float trackStart = 0;
    float trackEnd = 0;
    Rect thumb;

    // The component of a vector along the bar.
    float along(const ulk::vector2& v) const { return orientation == VERTICAL ? v.y : v.x; }
    ulk::vector2 make(float alongBar, float across) const {
        return orientation == VERTICAL ? ulk::vector2(across, alongBar) : ulk::vector2(alongBar, across);
    }
    // Pixels of scroll per unit of value: (maximum - parent's extent) /
    // maximum, or 0 when that is not positive.
    float ratio(const Window* bar) const;
    float parentExtent(const Window* bar) const;
    float clampValue(float v) const;
    // Places the thumb from the value. scrollBar: the track lies between
    // the arrow buttons and the thumb shows the parent's share.
    void layout(const Window* bar, bool scrollBar);
};

}  // namespace ovo

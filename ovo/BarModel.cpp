/*
 * Computes the geometry and value limits of a bar along one axis, with along() and make() hiding
 * which axis that is. The thumb is derived data: after a change to value, maximum, thickness or
 * the bar's size, layout() must run again before the thumb is drawn or hit-tested.
 */
#include "ovo/BarModel.h"

#include <algorithm>

#include "ovo/Window.h"

namespace ovo {

float BarModel::parentExtent(const Window* bar) const {
    const Window* parent = bar->getParent();
    return parent ? along(parent->getSize()) : 0.0f;
}

float BarModel::ratio(const Window* bar) const {
    // Written as a negated test so that a NaN maximum also gives 0 and the division is never
    // reached.
    if (!(maximum > 0)) return 0;
    const float r = (maximum - parentExtent(bar)) / maximum;
    return r > 0 ? r : 0;
}

float BarModel::clampValue(float v) const {
    // NaN and a range without room both end at 0.
    if (!(v > 0)) return 0;
    return v > maximum ? std::max(maximum, 0.0f) : v;
}

void BarModel::layout(const Window* bar, bool scrollBar) {
    const float length = along(bar->getSize());
    if (scrollBar) {
        const float inner = length - 2 * thickness;
        const float share = maximum > 0 ? std::min(parentExtent(bar) / maximum, 1.0f) : 1.0f;
        thumbLength = std::max(share * inner, 10.0f);
        trackStart = thickness;
        // The track ends where the thumb can last start, not at the second button. With length
        // 200, thickness 12, maximum 400 and a parent extent of 200, the thumb is 88 long and
        // starts between 12 and 100; value 100 puts it at 34.
        trackEnd = length - thickness - thumbLength;
    } else {
        thumbLength = 10;
        trackStart = 0;
        trackEnd = length - thumbLength;
    }
    const float fraction = maximum > 0 ? value / maximum : 0.0f;
    const float start = trackStart + fraction * (trackEnd - trackStart);
    const ulk::vector2 corner = make(start, 0);
    const ulk::vector2 extent = make(thumbLength, thickness);
    thumb = Rect(corner.x + extent.x, corner.x, corner.y, corner.y + extent.y);
}

}  // namespace ovo

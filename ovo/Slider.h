#pragma once
#include "ovo/BarModel.h"
#include "ovo/Window.h"

namespace ovo {

// A horizontal value picker with a 10-unit thumb. Moving it posts 33 to the
// parent; users read getValue().
class Slider : public Window {
public:
    Slider(Window* parent, const ulk::vector2& position, float length);

    virtual void attachToParent();
    virtual float getValue() const;
    virtual float getThickness() const;
    virtual float getStep() const;
    virtual float getMax() const;
    virtual void setLength(float length);
    virtual void setThickness(float thickness);
    // Moves the thumb to a scroll offset in pixels without an event.
    virtual void setScrollPosition(float pixels);
    // Clamped to [0, maximum]; posts 33.
    virtual void setValue(float value);
    virtual void setStep(float step);
    // Re-clamps the value (posting two events).
    virtual void setMax(float maximum);

    bool handleEvent(Event* event) override;
    void draw() override;

    const Rect& getThumb() const { return bar_.thumb; }
    bool isDragging() const { return bar_.dragging; }

private:
    BarModel bar_;
};

}  // namespace ovo

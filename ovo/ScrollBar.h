#pragma once
#include "ovo/BarModel.h"
#include "ovo/Window.h"

namespace ovo {

class Button;

// A bar with two arrow buttons and a thumb sized to the parent's share of
// the content (maximum = content extent). Moving it posts 32 to the parent.
class ScrollBar : public Window {
public:
    // flags bit 0: vertical. The position is set afterwards.
    ScrollBar(Window* parent, int flags, float length);

    virtual void attachToParent();
    virtual float getValue() const;
    virtual float getThickness() const;
    virtual float getStep() const;
    virtual float getMax() const;
    virtual void setLength(float length);
    virtual void setThickness(float thickness);
    // Moves the thumb to a scroll offset in pixels without an event.
    virtual void setScrollPosition(float pixels);
    // Clamped to [0, maximum]; posts 32.
    virtual void setValue(float value);
    virtual void setStep(float step);
    virtual void setMax(float maximum);

    bool handleEvent(Event* event) override;
    void draw() override;

    const Rect& getThumb() const { return bar_.thumb; }
    Button* getFirstButton() const { return first_; }
    Button* getSecondButton() const { return second_; }
    bool isDragging() const { return bar_.dragging; }

private:
    void placeButtons();

    BarModel bar_;
    Button* first_;
    Button* second_;
};

}  // namespace ovo

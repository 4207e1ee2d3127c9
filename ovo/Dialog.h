#pragma once
#include "ovo/Panel.h"
#include "ovo/Rect.h"

namespace ovo {

class Button;

// A movable panel with a 24-unit title bar, optional title buttons and edge
// resizing; closing it tells the parent (42).
class Dialog : public Panel {
public:
    enum Flags : int {
        MOVABLE = 1,
        RESIZABLE = 2,
        CLOSE_BUTTON = 4,
        MAXIMIZE_BUTTON = 8,
        MINIMIZE_BUTTON = 16,
    };
    enum Edges : int32_t { EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_BOTTOM = 4 };

    // A null parent means the root view.
    Dialog(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& title,
           int id, int flags);

    virtual void setWidthRange(const Range& range);
    virtual void setHeightRange(const Range& range);
    virtual void onCloseButton();
    virtual void maximize();
    virtual void minimize();

    bool handleEvent(Event* event) override;
    void draw() override;
    // Posts 42 to the parent, then the window's own close.
    void close() override;
    ulk::vector2 getClientOffset() const override;
    ulk::vector2 getClientSize() const override;
    // Keeps the title buttons at the right end.
    void setSize(const ulk::vector2& size) override;

    bool isDragging() const { return dragging_; }
    int32_t getResizeEdges() const { return resizeEdges_; }
    const Range& getWidthRange() const { return widthRange_; }
    const Range& getHeightRange() const { return heightRange_; }
    Button* getCloseButton() const { return closeButton_; }
    Button* getMaximizeButton() const { return maximizeButton_; }
    Button* getMinimizeButton() const { return minimizeButton_; }

private:
    ulk::vector2 clientOffset_;
    ulk::vector2 clientSize_;
    Button* closeButton_;
    Button* maximizeButton_;
    Button* minimizeButton_;
    bool movable_;
    bool dragging_;
    // Stored only: every dialog resizes from its edges.
    bool resizable_;
    int32_t resizeEdges_;
    Range widthRange_;
    Range heightRange_;
};

// Where the ready-made dialogs go: the application's dialog layer. The
// application names a function that returns it (null until it does, and a
// null layer means the root view).
void setDialogLayerSource(Window* (*source)());
Window* getDialogLayer();

// A message and an "OK" button that closes it.
class MessageDialog : public Dialog {
public:
    MessageDialog(const std::wstring& title, const std::wstring& message, const ulk::vector2& position,
                  const ulk::vector2& size);

    bool handleEvent(Event* event) override;

    Button* getOkButton() const { return ok_; }

private:
    Button* ok_;
};

// "OK" and "Cancel": answers the parent with a DialogEvent 44, then closes.
class ConfirmDialog : public Dialog {
public:
    ConfirmDialog(const std::wstring& title, const std::wstring& message, int id, const ulk::vector2& position,
                  const ulk::vector2& size);

    bool handleEvent(Event* event) override;

    Button* getOkButton() const { return ok_; }
    Button* getCancelButton() const { return cancel_; }

private:
    Button* ok_;
    Button* cancel_;
};

class Edit;
class Slider;

// Three sliders with number fields and a preview; answers the parent with a
// DialogEvent 45 carrying the colour, then closes.
class ColorDialog : public Dialog {
public:
    ColorDialog(const ulk::vector2& position, const std::wstring& title, const ulk::vector2& size);

    // (red, green, blue, 1) from the sliders.
    virtual ulk::vector4 getColor() const;
    // Sliders clamp to 0..1; the fields show "%.3f".
    virtual void setColor(const ulk::vector4& color);

    bool handleEvent(Event* event) override;

    Slider* getSlider(int component) const { return sliders_[component]; }
    Edit* getEdit(int component) const { return edits_[component]; }
    Panel* getPreview() const { return preview_; }
    Button* getOkButton() const { return ok_; }
    Button* getCancelButton() const { return cancel_; }

private:
    void showValue(int component);

    Slider* sliders_[3];
    Edit* edits_[3];
    Panel* preview_;
    Button* ok_;
    Button* cancel_;
};

}  // namespace ovo

#pragma once
#include <cstdint>
#include <vector>

#include "ovo/Window.h"

namespace zorvan {

// The menu cursor: lets keyboard and joystick users move between the
// buttons, edits and list items of the front-most panel and press them.
class Selecter : public ovo::Window {
public:
    explicit Selecter(ovo::Window* parent);
    ~Selecter() override;

    void update() override;
    void draw() override;
    bool handleEvent(ovo::Event* event) override;

    // Candidates from the window, skipping one window (and what it holds).
    void rebuild(ovo::Window* from, ovo::Window* excluded = nullptr);
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    // Mouse-button events at the selection's centre; nothing without one.
    void pressSelection();
    void releaseSelection();
    void select(ovo::Window* widget);

    ovo::Window* getSelection() const { return selection_; }
    ovo::Window* getScope() const { return scope_; }
    const std::vector<ovo::Window*>& getCandidates() const { return candidates_; }
    const std::vector<ovo::Window*>& getByX() const { return byX_; }
    const std::vector<ovo::Window*>& getByY() const { return byY_; }
    uint32_t getFrameCount() const { return frameCount_; }
    // The pulse of the fill, 0.4 .. 1.0.
    float getPulseAlpha() const;

    // The window and every window above it are visible.
    static bool isShown(const ovo::Window* window);

private:
    void collect(ovo::Window* window, ovo::Window* excluded);
    void sort();
    // The pointer still names a window of the tree (windows may be deleted
    // without a close request): compared only, never dereferenced before.
    bool isLive(const ovo::Window* window) const;
    void afterMove(ovo::Window* previous);
    void postButton(int type);

    std::vector<ovo::Window*> candidates_;
    std::vector<ovo::Window*> byX_;
    std::vector<ovo::Window*> byY_;
    ovo::Window* scope_;
    ovo::Window* selection_;
    uint32_t frameCount_;
    bool rebuild_;
    uint16_t lastWord_;
};

}  // namespace zorvan

#pragma once
#include <cstdint>
#include <set>

#include "ovo/Panel.h"

namespace zorvan {

// The translucent overlay of a paused match, with its menu (resume, config,
// exit) on the top layer.
class PausePanel : public ovo::Panel {
public:
    enum Ids { kResumeId = 183, kConfigId = 184, kExitId = 185, kConfirmId = 186 };
    static constexpr uint32_t kFadeMs = 50;

    // Throws Error "PauseDialog::PauseDialog()" while another exists.
    explicit PausePanel(ovo::Window* gamePanel);
    ~PausePanel() override;

    void update() override;
    void draw() override;
    void close() override;
    bool handleEvent(ovo::Event* event) override;

    // The closing fade: from now to now + 50 ms, then the panel closes.
    void startHiding(uint32_t now);
    // The overlay's opacity at a tick count.
    float alphaAt(uint32_t now) const;

    ovo::Window* getMenu() const { return menu_; }

private:
    uint32_t showStart_, showEnd_;
    uint32_t hideStart_, hideEnd_;
    ovo::Window* menu_;
    bool closed_;
};

// Shown while players who join a running match receive its state.
class WaitForNewPlayerPanel : public ovo::Panel {
public:
    // Throws Error "WaitForNewPlayerPanel::WaitForNewPlayerPanel()" while
    // another exists.
    explicit WaitForNewPlayerPanel(ovo::Window* gamePanel);
    ~WaitForNewPlayerPanel() override;

    void update() override;
    void draw() override;
    void close() override;

    float alphaAt(uint32_t now) const;
    std::set<int32_t>& getWaiting() { return waiting_; }

private:
    uint32_t showStart_, showEnd_;
    std::set<int32_t> waiting_;
};

}  // namespace zorvan

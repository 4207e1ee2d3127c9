/*
 * Declares a settings dialog whose widgets are told apart by number: the enum gives the controls
 * their ids, and findWidget takes such an id to reach one. The labels and the swatch are also kept
 * as members, so the getters reach them without a search.
 */
#pragma once
#include "ovo/Dialog.h"

namespace ovo {
class Label;
class Panel;
}  // namespace ovo

namespace zorvan {

// Edits the in-game settings in memory; the file is written at exit.
class ConfigDialog : public ovo::Dialog {
public:
    // The ids run without a gap from 156 to 182, and DelayPanel in Counters.h uses 187 and 188.
    // Keep the values distinct, since findWidget stops at the first match and would not reach a
    // second widget with the same id.
    enum : int {
        kDialogId = 156,
        kResolutionList = 157,
        kFullscreen = 158,
        kVSync = 159,
        kFrameSkip = 160,
        kExLight = 161,
        kShader = 162,
        kVertexBuffer = 163,
        kSimpleBg = 164,
        kFps30 = 165,
        kNoBlur = 166,
        kBloomUp = 167,
        kBloomDown = 168,
        kThreadUp = 169,
        kThreadDown = 170,
        kScoreName = 171,
        kColor = 172,
        kColorDialog = 173,
        kUpdate = 174,
        kShowFps = 175,
        kShowObj = 176,
        kBgm = 177,
        kBgmUp = 178,
        kBgmDown = 179,
        kSe = 180,
        kSeUp = 181,
        kSeDown = 182,
    };

    // Throws when a configuration dialog exists already.
    ConfigDialog();
    ~ConfigDialog() override;

    bool handleEvent(ovo::Event* event) override;

    // The first descendant with this id.
    ovo::Window* findWidget(int id) const;
    ovo::Label* getBloomLabel() const { return bloom_; }
    ovo::Label* getThreadLabel() const { return threads_; }
    ovo::Label* getBgmLabel() const { return bgm_; }
    ovo::Label* getSeLabel() const { return se_; }
    ovo::Panel* getSwatch() const { return swatch_; }

private:
    bool* flagOf(int id) const;
    void toggledOn(int id);
    bool clicked(int id);

    ovo::Label* bloom_;
    ovo::Label* threads_;
    ovo::Label* bgm_;
    ovo::Label* se_;
    ovo::Panel* swatch_;
};

}  // namespace zorvan

/*
 * Builds the settings dialog and writes each change straight into the live configuration, with no
 * apply step. Most on/off settings come from one table that serves creation, lookup and update;
 * music, sound effects, shaders and vertex buffers need extra handling. Widget events arrive in
 * handleEvent(), which passes presses to toggledOn() and clicks to clicked(), and leaves the rest
 * to the base dialog. The score name and colour are accessed under the configuration mutex because
 * network threads use them as well. Volume and thread changes act at once, whereas the window size
 * is read again when the application next starts.
 */
#include "zorvan/app/ConfigDialog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ovo/Button.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/Panel.h"
#include "ovo/ToolTip.h"
#include "ovo/text.h"
#include "ulk/GLCapabilities.h"
#include "ulk/text.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Screens.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"

namespace zorvan {

namespace {

const ulk::vector2 kMessagePos(50, 50);
const ulk::vector2 kMessageSize(300, 150);

struct ToggleSpec {
    int id;
    const wchar_t* text;
    float x, y, w, h;
    // A pointer to member lets the table stay constant and free of any Config object; it is
    // applied to getConfig() at the moment of use.
    bool Config::*setting;
    const wchar_t* help;
};

const wchar_t* const kBloomHelp =
    L"シェーダ有効時の、明るい部分をぼかして\n眩しい感じにするエフェクトの強弱を設定します。\nシェーダを使わない設定の場合変化はありません。";
const wchar_t* const kThreadHelp =
    L"内部処理を何スレッドに分けるかを指定します。\nデフォルト最適になるようにしていますが、\n動作が異常に重いとき等は調整してみると変化があるかもしれません。\n大抵はCPUのコア数と同数の時最も効果があります。";

// A plain switch needs just a row here. The BGM and SE toggles are absent because their settings
// are inverted mute flags and a change must also reach the mixer.
const ToggleSpec kToggles[] = {
    {ConfigDialog::kFullscreen, L"フルスクリーン", 5, 160, 90, 20, &Config::fullscreen,
     L"指定解像度、32bitカラー、\nリフレッシュレート60Hzのフルスクリーンモードでの起動を試みます。\nゲーム再起動後反映されます。"},
    {ConfigDialog::kVSync, L"VSync", 110, 30, 120, 20, &Config::vsync,
     L"画面の更新間隔をモニタのリフレッシュレートに合わせ、\n滑らかに画面を更新します。\nリフレッシュレートが60Hzの場合や\nフルスクリーンモードの場合に効果的です。\nゲーム再起動後反映されます。"},
    {ConfigDialog::kFrameSkip, L"フレームスキップ", 110, 55, 120, 20, &Config::frameskip,
     L"処理落ちしたとき、描画をスキップして\nゲームの進行速度をある程度維持します。"},
    {ConfigDialog::kVertexBuffer, L"頂点バッファ", 110, 80, 120, 20, &Config::vertexBuffer,
     L"対応していれば頂点バッファを使用します。\n描画の若干の高速化が期待できます。\nゲーム再起動後反映されます。"},
    {ConfigDialog::kExLight, L"追加光源", 110, 105, 120, 20, &Config::exlight,
     L"敵破壊時等に光源を設置し、周囲を明るくします。\nオフにすると大分見た目が寂しくなってしまいますが、\n若干処理負荷が軽減します。"},
    {ConfigDialog::kNoBlur, L"ブラー無効化", 110, 130, 120, 20, &Config::noblur,
     L"でかい敵を破壊したときなどに発生する、\n画面が歪む感じのエフェクト類を無効にします。\n若干処理負荷が軽減されますが、見た目が寂しくなります。"},
    {ConfigDialog::kFps30, L"30FPS", 110, 155, 120, 20, &Config::fps30,
     L"描画の頻度を半分にします。\nどうしても動作が重い場合有効にしてみてください。\nまた、これを有効にしている場合、\nVSyncの設定を無視してタイマーで待つようになります。"},
    {ConfigDialog::kShader, L"シェーダ", 110, 185, 120, 20, &Config::shader,
     L"対応していれば各種シェーダを使用します。\n発光エフェクトや動的テクスチャを使ったエフェクト等\nが有効になり、見た目が派手になりますが、\nその分処理負荷も大きくなります。"},
    {ConfigDialog::kSimpleBg, L"背景簡略化", 110, 210, 120, 20, &Config::simplebg,
     L"背景へのシェーダの使用を無効化します。\nシェーダ有効時の背景は処理負荷が高いので、\n動作が遅い場合まずはこれを変えてみるといいでしょう。\nシェーダを使わない設定の場合変化はありません。"},
    {ConfigDialog::kUpdate, L"自動アップデート", 250, 96, 100, 20, &Config::update,
     L"ゲーム起動時にWeb経由で最新パッチの有無を調べます。"},
    {ConfigDialog::kShowFps, L"FPS表示", 250, 121, 100, 20, &Config::showFps, L"フレームレートを表示します。"},
    {ConfigDialog::kShowObj, L"OBJ数表示", 250, 146, 100, 20, &Config::showObj,
     L"ゲーム内のオブジェクトの数を表示します。"},
};

// The list rows are made from these pairs and parsed back from their text on selection, so both
// places must keep the same "%dx%d" form.
const int kResolutions[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 800}, {1280, 960}, {1280, 1024}};

// Searches depth first and returns the first match, so ids must be unique within the dialog. The
// starting window itself is not tested, and null means no match.
ovo::Window* findIn(ovo::Window* in, int id) {
    for (ovo::Window* child : in->getChildren()) {
        if (child->getId() == id) return child;
        if (ovo::Window* found = findIn(child, id)) return found;
    }
    return nullptr;
}

void help(ovo::Window* owner, const wchar_t* text) {
    // Widgets without a help text get no tooltip.
    if (text) new ovo::ToolTip(text, owner);
}

ovo::Button* button(ovo::Window* parent, const wchar_t* text, int id, float x, float y, float w, float h,
                    const wchar_t* helpText = nullptr) {
    auto* b = new ovo::Button(parent, ulk::vector2(x, y), ulk::vector2(w, h), text, id);
    help(b, helpText);
    return b;
}

ovo::ToggleButton* toggle(ovo::Window* parent, const wchar_t* text, int id, float x, float y, float w, float h,
                          bool on, const wchar_t* helpText = nullptr) {
    auto* t = new ovo::ToggleButton(parent, ulk::vector2(x, y), ulk::vector2(w, h), text, id);
    // Puts the button in the state of the setting it represents.
    t->setState(on ? ovo::Button::PRESSED : ovo::Button::RELEASED);
    help(t, helpText);
    return t;
}

ovo::Label* label(ovo::Window* parent, const std::wstring& text, float x, float y, float w, float h) {
    return new ovo::Label(parent, ulk::vector2(x, y), ulk::vector2(w, h), text);
}

std::wstring number(int32_t value) { return ovo::toWString(ulk::format("%d", value)); }
// One step of 16 within 0..128, in 64 bits: the file's value is not clamped.
int32_t stepVolume(int32_t volume, bool up) {
    // 120 stepped up gives 136 and is cut to 128; 10 stepped down gives -6 and becomes 0. A file
    // value of 1000 lands on 128 in either direction.
    const int64_t v = static_cast<int64_t>(volume) + (up ? 16 : -16);
    return static_cast<int32_t>(std::min<int64_t>(128, std::max<int64_t>(0, v)));
}

// Rounds for display only; the setting keeps its full value.
std::wstring tenths(float value) { return ovo::toWString(ulk::format("%.1f", value)); }

void message(const wchar_t* title, const wchar_t* text) {
    new ovo::MessageDialog(title, text, kMessagePos, kMessageSize);
}

}  // namespace

ConfigDialog::ConfigDialog()
    : ovo::Dialog(getDialogLayer(), ulk::vector2(30, 30), ulk::vector2(360, 295), L"config", kDialogId,
                  MOVABLE | RESIZABLE | CLOSE_BUTTON),
      bloom_(nullptr),
      threads_(nullptr),
      bgm_(nullptr),
      se_(nullptr),
      swatch_(nullptr) {
    ScreenRegistry& screens = getScreens();
    // Checked before the registry entry is written, so a second dialog cannot displace the first.
    if (screens.configDialog) throw Error("ConfigDialog::ConfigDialog()");
    screens.configDialog = this;
    subscribe(ovo::EVENT_BUTTON_PRESSED);
    subscribe(ovo::EVENT_BUTTON_CLICKED);
    subscribe(ovo::EVENT_ITEM_SELECTED);
    subscribe(ovo::EVENT_TEXT_CHANGED);
    subscribe(ovo::EVENT_COLOR_CHOSEN);
    Config& config = getConfig();

    help(label(this, L"画面解像度", 5, 30, 90, 16), L"画面解像度を指定します。\nゲーム再起動後反映されます。");
    auto* list = new ovo::List(this, ulk::vector2(5, 50), ulk::vector2(90, 100), kResolutionList);
    for (const auto& r : kResolutions) {
        auto* row = new ovo::ListItem(ovo::toWString(ulk::format("%dx%d", r[0], r[1])));
        list->addItem(row);
        // A configured size that is not among the rows leaves the list without a selection and
        // stays in force until a row is chosen.
        if (r[0] == config.width && r[1] == config.height) row->setSelected(true);
    }
    for (const ToggleSpec& t : kToggles) toggle(this, t.text, t.id, t.x, t.y, t.w, t.h, config.*t.setting, t.help);

    label(this, L"ブルーム", 110, 235, 60, 20);
    button(this, L"<", kBloomDown, 165, 235, 20, 20, kBloomHelp);
    // The value labels are kept as members because clicked() rewrites them after each step.
    bloom_ = label(this, tenths(config.bloom), 190, 235, 20, 20);
    button(this, L">", kBloomUp, 210, 235, 20, 20, kBloomHelp);
    label(this, L"並列処理", 110, 265, 60, 20);
    button(this, L"<", kThreadDown, 165, 265, 20, 20, kThreadHelp);
    threads_ = label(this, number(config.threadCount), 190, 265, 20, 20);
    button(this, L">", kThreadUp, 210, 265, 20, 20, kThreadHelp);

    label(this, L"スコアネーム:", 250, 30, 100, 16);
    std::string name;
    ulk::vector4 color;
    {
        // Name and colour are copied in a short scope, so no widget is built while the mutex is
        // held.
        std::lock_guard<std::mutex> lock(config.getMutex());
        name = config.scoreName;
        color = config.color;
    }
    new ovo::Edit(this, ulk::vector2(250, 46), ulk::vector2(100, 16), ulk::toWideStringReplacing(name), kScoreName);
    button(this, L"自機色", kColor, 250, 71, 70, 20, L"自機の色をカスタマイズします。");
    swatch_ = new ovo::Panel(this, ulk::vector2(325, 71), ulk::vector2(20, 20));
    swatch_->setBackgroundColor(color);

    // Pressed means audible, hence the negated mute flag.
    toggle(this, L"BGM", kBgm, 250, 171, 30, 20, !config.bgmMute);
    button(this, L"<", kBgmDown, 285, 171, 20, 20);
    bgm_ = label(this, number(config.bgmVolume), 310, 171, 30, 20);
    button(this, L">", kBgmUp, 330, 171, 20, 20);
    toggle(this, L"SE", kSe, 250, 196, 30, 20, !config.seMute);
    button(this, L"<", kSeDown, 285, 196, 20, 20);
    se_ = label(this, number(config.seVolume), 310, 196, 30, 20);
    button(this, L">", kSeUp, 330, 196, 20, 20);
}

ConfigDialog::~ConfigDialog() {
    if (getScreens().configDialog == this) getScreens().configDialog = nullptr;
}

// The cast is needed because the search works on non-const windows; it changes nothing itself.
ovo::Window* ConfigDialog::findWidget(int id) const { return findIn(const_cast<ConfigDialog*>(this), id); }

bool* ConfigDialog::flagOf(int id) const {
    // Returns the address of the live setting, or null for an id outside the table, such as kBgm
    // or the step buttons.
    for (const ToggleSpec& t : kToggles)
        if (t.id == id) return &(getConfig().*t.setting);
    return nullptr;
}

void ConfigDialog::toggledOn(int id) {
    Config& config = getConfig();
    // Null if the id has no button, which is why the refusals below test it before use.
    auto* widget = dynamic_cast<ovo::Button*>(findWidget(id));
    switch (id) {
    case kShader:
        if (ulk::isShaderSupported()) {
            const SDL_Surface* screen = SDL_GetVideoSurface();
            // A colour depth other than 32 bits brings a warning but the setting is still switched
            // on. The application constructor turns it off again at the next start if the screen
            // is still not 32-bit.
            if (!screen || screen->format->BitsPerPixel != 32)
                message(L"warning",
                        L"画面の色が32bitではありません。\n32bitカラーでない状態でシェーダを使う場合、極端に動作が遅くなる可能性があります。\n32bitカラーにするか、フルスクリーンモードにすることで対処可能です。");
            config.shader = true;
        } else {
            message(L"error",
                    L"未対応の環境のようです。\nこの機能を使用するにはOpenGL2.0およびGL_EXT_framebuffer_object拡張に対応している必要があります。");
            // On refusal the button is released again and the setting keeps its previous value.
            if (widget) widget->setState(ovo::Button::RELEASED);
        }
        return;
    case kVertexBuffer:
        // Vertex buffers follow the same pattern: the setting is written only when the driver
        // supports them, otherwise the button is released.
        if (ulk::isVertexBufferObjectSupported()) {
            config.vertexBuffer = true;
        } else {
            message(L"error", L"未対応の環境のようです。\nこの機能を使用するにはOpenGL1.5に対応している必要があります。");
            if (widget) widget->setState(ovo::Button::RELEASED);
        }
        return;
    case kBgm:
        config.bgmMute = false;
        // Takes up the stored volume, including steps made while muted. The mixer is touched only
        // if audio was opened.
        if (config.audio) Mix_VolumeMusic(config.bgmVolume);
        return;
    case kSe:
        config.seMute = false;
        if (config.audio) Mix_Volume(-1, config.seVolume);
        return;
    default:
        // The remaining table entries need nothing but their flag; an unknown id is ignored.
        if (bool* flag = flagOf(id)) *flag = true;
    }
}

// True when the event is fully handled here.
bool ConfigDialog::clicked(int id) {
    Config& config = getConfig();
    switch (id) {
    case kBgm:
        // Silences the mixer but keeps bgmVolume for toggledOn() to restore.
        config.bgmMute = true;
        if (config.audio) Mix_VolumeMusic(0);
        return true;
    case kSe:
        config.seMute = true;
        if (config.audio) Mix_Volume(-1, 0);
        return true;
    case kBloomUp:
    case kBloomDown:
        // A step from the value as it is: a strength of 0.55 read from the
        // file goes to 0.65, not to a rounded tenth.
        if (id == kBloomUp)
            config.bloom = std::min(config.bloom + 0.1f, 1.0f);
        else
            config.bloom = std::max(config.bloom - 0.1f, 0.0f);
        bloom_->setText(tenths(config.bloom));
        return true;
    case kThreadUp:
    case kThreadDown: {
        const int32_t before = config.threadCount;
        // Steps stay within 1 to 8: at 8 the up button does nothing. A larger value from the file,
        // say 12, is not pulled in at once; up leaves it and down makes it 11.
        if (id == kThreadUp && config.threadCount <= 7) ++config.threadCount;
        if (id == kThreadDown && config.threadCount >= 2) --config.threadCount;
        threads_->setText(number(config.threadCount));
        // Replacing the scheduler waits for its running tasks, so it is done only when the count
        // really changed.
        if (config.threadCount != before)
            if (App* app = getApp()) app->createScheduler();
        return true;
    }
    case kBgmUp:
    case kBgmDown:
        config.bgmVolume = stepVolume(config.bgmVolume, id == kBgmUp);
        bgm_->setText(number(config.bgmVolume));
        // While muted, only the stored number and its label move.
        if (config.audio && !config.bgmMute) Mix_VolumeMusic(config.bgmVolume);
        // False lets the click travel on to the base dialog, unlike the bloom and thread steps,
        // which end here.
        return false;
    case kSeUp:
    case kSeDown:
        config.seVolume = stepVolume(config.seVolume, id == kSeUp);
        se_->setText(number(config.seVolume));
        if (config.audio && !config.seMute) Mix_Volume(-1, config.seVolume);
        return false;
    case kColor: {
        // Placed relative to this dialog: with the dialog at its initial (30, 30) the colour
        // picker opens at (280, 120). The choice comes back later as EVENT_COLOR_CHOSEN.
        auto* dialog = new ovo::ColorDialog(getPosition() + ulk::vector2(250, 90), L"color", ulk::vector2(240, 140));
        std::lock_guard<std::mutex> lock(config.getMutex());
        dialog->setColor(config.color);
        return true;
    }
    default:
        // A click on a table toggle is its release, so the flag goes off; the press that turns it
        // on is handled by toggledOn(). Other ids are left to the base dialog.
        if (bool* flag = flagOf(id)) {
            *flag = false;
            return true;
        }
        return false;
    }
}

bool ConfigDialog::handleEvent(ovo::Event* event) {
    ovo::Window* source = event->source;
    // True only for widgets inside this dialog. Events of other windows, such as the chat window's
    // toggle, must not be matched against the ids here.
    const bool mine = source && source != this && isAncestorOf(source);
    switch (event->type) {
    case ovo::EVENT_BUTTON_PRESSED:
        // Plain buttons are passed over on a press; their action belongs to the click.
        if (!mine || !dynamic_cast<ovo::ToggleButton*>(source)) break;
        if (flagOf(source->getId()) || source->getId() == kBgm || source->getId() == kSe) {
            toggledOn(source->getId());
            return true;
        }
        break;
    case ovo::EVENT_BUTTON_CLICKED:
        if (!mine) break;
        if (clicked(source->getId())) return true;
        break;
    case ovo::EVENT_ITEM_SELECTED: {
        if (!mine || source->getId() != kResolutionList) break;
        auto* row = static_cast<ovo::ListEvent*>(event)->item;
        int w = 0, h = 0;
        // Both numbers have to be read before either is stored: "1280x960" sets 1280 and 960, and
        // text in another form changes nothing.
        if (row && std::sscanf(ulk::toNarrowString(row->getText()).c_str(), "%dx%d", &w, &h) == 2) {
            getConfig().width = w;
            getConfig().height = h;
        }
        return true;
    }
    case ovo::EVENT_TEXT_CHANGED: {
        if (!mine || source->getId() != kScoreName) break;
        Config& config = getConfig();
        std::string name;
        {
            std::lock_guard<std::mutex> lock(config.getMutex());
            config.scoreName = ulk::toNarrowString(source->getText());
            // Cleaned under the same lock as the assignment, so no thread holding the mutex can
            // see the raw text. The copy allows the field to be updated after the lock is
            // released.
            config.sanitizeScoreName();
            name = config.scoreName;
        }
        const std::wstring shown = ulk::toWideStringReplacing(name);
        // The field is rewritten only if cleaning altered the name, which leaves ordinary typing
        // undisturbed.
        if (shown != source->getText()) source->setText(shown);
        return true;
    }
    case ovo::EVENT_COLOR_CHOSEN: {
        // The colour picker is created without this dialog as its parent, so it is recognised by
        // its id and not by the ancestry test above.
        if (!source || source->getId() != kColorDialog) break;
        auto* answer = static_cast<ovo::DialogEvent*>(event);
        // A cancelled choice changes nothing, yet the event still counts as handled.
        if (answer->result) {
            // Alpha is forced to 1, so the chosen colour is stored opaque.
            const ulk::vector4 c(answer->color.x, answer->color.y, answer->color.z, 1.0f);
            {
                Config& config = getConfig();
                std::lock_guard<std::mutex> lock(config.getMutex());
                config.color = c;
            }
            swatch_->setBackgroundColor(c);
        }
        return true;
    }
    default:
        break;
    }
    // Reached by events that no case consumed, including the volume steps for which clicked()
    // returned false.
    return ovo::Dialog::handleEvent(event);
}

void openConfigDialog() {
    // Asking again while the dialog is open does nothing, which also avoids the constructor's
    // exception.
    if (!getScreens().configDialog) new ConfigDialog();
}

}  // namespace zorvan

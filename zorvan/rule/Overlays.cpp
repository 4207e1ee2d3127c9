/*
 * Implements the layers drawn over a match: darkening veils, result text and the wave
 * announcement. onUpdate() advances a fade or types one more character, and draw() only shows the
 * state reached. Each serialize() writes its base part first and the stream constructor reads in
 * the same order, so the two must be changed together. The progress is stored too, so a restored
 * overlay continues in mid-fade or mid-word.
 */
#include "zorvan/rule/Overlays.h"

#include <GL/glew.h>

#include <algorithm>

#include "ovo/text.h"
#include "ulk/streamio.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/core/TypeName.h"
#include "zorvan/rule/RuleDraw.h"

namespace zorvan {
namespace rule {

ZORVAN_REGISTER_TYPE_NAME(Overlay, "class zorvan::rule::Overlay");
ZORVAN_REGISTER_TYPE_NAME(BlackBase, "class zorvan::rule::BlackBase");
ZORVAN_REGISTER_TYPE_NAME(ResultBase, "class zorvan::rule::ResultBase");
ZORVAN_REGISTER_OBJECT(deathmatch::Black, "class zorvan::rule::deathmatch::Black");
ZORVAN_REGISTER_OBJECT(deathmatch::Result, "class zorvan::rule::deathmatch::Result");
ZORVAN_REGISTER_OBJECT(team_fortress::Black, "class zorvan::rule::team_fortress::Black");
ZORVAN_REGISTER_OBJECT(team_fortress::Result, "class zorvan::rule::team_fortress::Result");
ZORVAN_REGISTER_OBJECT(horde::FadeOut, "class zorvan::rule::horde::FadeOut");
ZORVAN_REGISTER_OBJECT(horde::Result, "class zorvan::rule::horde::Result");
ZORVAN_REGISTER_OBJECT(horde::WaveAnnounce, "class zorvan::rule::horde::WaveAnnounce");

namespace {
// One more character of the target, when there is one.
void typeOn(std::wstring& shown, const std::wstring& text) {
    // The size of shown doubles as the index of the next character, so shown has to be a prefix of
    // text.
    if (shown.size() < text.size()) shown.push_back(text[shown.size()]);
}
// Going by the argument order in WaveAnnounce::draw(), this spans 220 to 860 across and 120 to 600
// down, the same 640 by 480 as there.
const ovo::Rect kResultRect(860, 220, 120, 600);
}  // namespace

void BlackBase::serialize(ulk::bostream& out) const {
    Overlay::serialize(out);
    ulk::writeValue(out, alpha);
}

BlackBase::BlackBase(ulk::bistream& in) : Overlay(in), alpha(0) {
    ulk::readValue(in, alpha);
    checkRead(in, "BlackBase::BlackBase()");
}

void BlackBase::onUpdate(UpdateMessage*) {
    // Starting from 0, the veil takes about 30 updates to reach 0.6 and then stays there.
    const float next = alpha + 0.02f;
    alpha = next < 0.6f ? next : 0.6f;
}

void BlackBase::draw() { drawScreenVeil(ulk::vector4(0, 0, 0, alpha)); }

void ResultBase::serialize(ulk::bostream& out) const {
    Overlay::serialize(out);
    ulk::writeWString(out, text);
    ulk::writeWString(out, shown);
}

ResultBase::ResultBase(ulk::bistream& in) : Overlay(in) {
    ulk::readWString(in, text);
    ulk::readWString(in, shown);
    checkRead(in, "ResultBase::ResultBase()");
}

void ResultBase::onUpdate(UpdateMessage*) { typeOn(shown, text); }

void ResultBase::draw() { drawResultText(shown, kResultRect); }

namespace horde {

void FadeOut::serialize(ulk::bostream& out) const {
    Overlay::serialize(out);
    ulk::writeVector4(out, color);
    ulk::writeValue(out, alpha);
}

FadeOut::FadeOut(ulk::bistream& in) : Overlay(in), alpha(0) {
    ulk::readVector4(in, color);
    ulk::readValue(in, alpha);
    checkRead(in, "FadeOut::FadeOut()");
}

// color.w is the ceiling of the fade, not the opacity drawn: with 0.5 it is reached after about 25
// updates.
void FadeOut::onUpdate(UpdateMessage*) { alpha = std::min(color.w, alpha + 0.02f); }

void FadeOut::draw() { drawScreenVeil(ulk::vector4(color.x, color.y, color.z, alpha)); }

void Result::serialize(ulk::bostream& out) const {
    ResultBase::serialize(out);
    ulk::writeVector4(out, color);
}

Result::Result(ulk::bistream& in) : ResultBase(in) {
    ulk::readVector4(in, color);
    checkRead(in, "Result::Result()");
}

void Result::draw() {
    // The GL colour outlives the call, so it is set just before the text and returned to white for
    // whatever is drawn next.
    glColor4f(color.x, color.y, color.z, color.w);
    ResultBase::draw();
    glColor4f(1, 1, 1, 1);
}

void WaveAnnounce::serialize(ulk::bostream& out) const {
    Overlay::serialize(out);
    ulk::writeWString(out, current);
    ulk::writeWString(out, shown);
    ulk::writeWString(out, pending);
    ulk::writeValue(out, x);
    ulk::writeValue(out, y);
    ulk::writeValue(out, alpha);
}

WaveAnnounce::WaveAnnounce(ulk::bistream& in) : Overlay(in), x(10), y(5), alpha(0) {
    ulk::readWString(in, current);
    ulk::readWString(in, shown);
    ulk::readWString(in, pending);
    ulk::readValue(in, x);
    ulk::readValue(in, y);
    ulk::readValue(in, alpha);
    checkRead(in, "WaveAnnounce::WaveAnnounce()");
}

// The text only waits here until the old one has faded. A second call before that replaces it, so
// just the latest wave is announced.
void WaveAnnounce::setWave(int wave) { pending = ovo::toWString(formatText("wave %d", wave)); }

void WaveAnnounce::onUpdate(UpdateMessage*) {
    if (!pending.empty()) {
        // From full opacity the old text needs about 100 updates to vanish. If alpha is already 0,
        // the swap happens on the first update.
        alpha -= 0.01f;
        if (alpha <= 0) {
            // shown is emptied together with the change of current, since typeOn() continues from
            // its length. Clearing pending ends the fade.
            shown.clear();
            current = pending;
            pending.clear();
            alpha = 1;
        }
    }
    // This also runs on the update of the swap, so the new text's first character appears at once
    // and "wave 7" is complete after six updates.
    typeOn(shown, current);
}

void WaveAnnounce::draw() {
    glColor4f(1, 1, 1, alpha);
    drawResultText(shown, ovo::Rect(x + 640, x, y, y + 480));
    glColor4f(1, 1, 1, 1);
}

}  // namespace horde
}  // namespace rule
}  // namespace zorvan

#pragma once
#include <string>

#include "ulk/vector.h"
#include "zorvan/actors/Optional.h"

namespace zorvan {
namespace rule {

// Screen-space objects the rules leave behind to talk to the players. They
// draw after everything else (priority 30) and live until the match is
// cleared; no rule keeps a pointer to them.
class Overlay : public Optional {
public:
    Overlay() {}
    explicit Overlay(ulk::bistream& in) : Optional(in) {}
    float getDrawPriority() const override { return 30.0f; }
};

// A darkening veil that stops at 60 %.
class BlackBase : public Overlay {
public:
    BlackBase() : alpha(0) {}
    // base, alpha
    void serialize(ulk::bostream& out) const override;
    explicit BlackBase(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    float alpha;
};

// A table that types itself, one character per frame.
class ResultBase : public Overlay {
public:
    explicit ResultBase(const std::wstring& text) : text(text) {}
    // base, text, shown
    void serialize(ulk::bostream& out) const override;
    explicit ResultBase(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    std::wstring text;
    std::wstring shown;
};

namespace deathmatch {
class Black : public BlackBase {
public:
    Black() {}
    explicit Black(ulk::bistream& in) : BlackBase(in) {}
};
class Result : public ResultBase {
public:
    explicit Result(const std::wstring& text) : ResultBase(text) {}
    explicit Result(ulk::bistream& in) : ResultBase(in) {}
};
}  // namespace deathmatch

namespace team_fortress {
class Black : public BlackBase {
public:
    Black() {}
    explicit Black(ulk::bistream& in) : BlackBase(in) {}
};
class Result : public ResultBase {
public:
    explicit Result(const std::wstring& text) : ResultBase(text) {}
    explicit Result(ulk::bistream& in) : ResultBase(in) {}
};
}  // namespace team_fortress

namespace horde {

// A fade towards a colour, up to its target alpha.
class FadeOut : public Overlay {
public:
    // color: r, g, b and the target alpha.
    explicit FadeOut(const ulk::vector4& color) : color(color), alpha(0) {}
    // base, colour (4 floats), alpha
    void serialize(ulk::bostream& out) const override;
    explicit FadeOut(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    ulk::vector4 color;
    float alpha;
};

// The horde table, in a colour of its own.
class Result : public ResultBase {
public:
    Result(const std::wstring& text, const ulk::vector4& color) : ResultBase(text), color(color) {}
    // ResultBase part, colour
    void serialize(ulk::bostream& out) const override;
    explicit Result(ulk::bistream& in);

    void draw() override;

    ulk::vector4 color;
};

// The "wave %d" banner: a new one fades the old one out, then types itself.
class WaveAnnounce : public Overlay {
public:
    WaveAnnounce() : x(10), y(5), alpha(0) {}
    // base, current, shown, pending, x, y, alpha
    void serialize(ulk::bostream& out) const override;
    explicit WaveAnnounce(ulk::bistream& in);

    void onUpdate(UpdateMessage* message) override;
    void draw() override;

    // "wave %d" becomes the pending banner.
    void setWave(int wave);

    std::wstring current;
    std::wstring shown;
    std::wstring pending;
    float x, y;
    float alpha;
};

}  // namespace horde
}  // namespace rule
}  // namespace zorvan

/*
 * Keeps the user settings as defaults overlaid by "key=value" lines of a text file, and writes
 * them back in the same form. The constructor only sets defaults; load then changes just the
 * fields for which the file has a readable value, so a missing file, unknown key or malformed
 * number leaves a field as it was. The key names are spelled out separately in load and save and
 * have to stay in step. Other code reaches the settings through getConfig, which follows the
 * pointer last given to setConfig.
 */
#include "zorvan/core/Config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Cpu.h"
#include "platform/FileSystem.h"

namespace zorvan {

namespace {

const char* const kDefaultServer = "192.168.0.2";

// "%d" without sscanf's undefined behaviour on overflow: the value's low
// 32 bits, as the C library's conversion gives them in practice.
bool scanInt(const char* text, int32_t& value) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // No digits: value stays untouched, which is how a bad line keeps the earlier setting.
    if (end == text) return false;
    // 4294967297 becomes 1. Text beyond the range of long long is first clamped by strtoll, so a
    // huge positive number becomes -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
    return true;
}

bool scanFloat(const char* text, float& value, const char** rest = nullptr) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text) return false;
    value = v;
    // Moved only on success, so the colour parser can go on from the first character after the
    // number.
    if (rest) *rest = end;
    return true;
}

// The text after key when line starts with it.
const char* after(const char* line, const char* key) {
    // The keys carry their '=', so "bgm=" does not match a "bgm_volume=" line. The result points
    // into line and is good only until the next line is read.
    const size_t n = std::strlen(key);
    return std::strncmp(line, key, n) == 0 ? line + n : nullptr;
}

// "%[^\n]": at least one character up to the line end.
bool scanRest(const char* text, std::string& value) {
    const size_t n = std::strcspn(text, "\n");
    // An empty value is refused, so "scorename=" alone does not clear the name.
    if (n == 0) return false;
    value.assign(text, n);
    return true;
}

// The processor count, within the 1..8 that a read value is held to.
int32_t defaultThreadCount() {
    const int n = platform::cpuCount();
    return n < 1 ? 1 : (n > 8 ? 8 : n);
}

// Ties a key to the bool member it sets, so one loop in load serves a whole table of on/off
// settings.
struct Flag {
    const char* key;
    bool Config::*field;
};

}  // namespace

Config::Config(const std::string& path)
    : scoreName("nullpo"),
      color(0.8f, 0.8f, 0.8f, 1.0f),
      port(10040),
      width(640),
      height(480),
      threadCount(defaultThreadCount()),
      fullscreen(false),
      vsync(false),
      frameskip(true),
      simplebg(false),
      shader(false),
      vertexBuffer(false),
      noblur(false),
      showFps(true),
      showObj(true),
      update(true),
      autoDelay(true),
      fps30(false),
      exlight(true),
      nonPowerOfTwo(true),
      bloom(1.0f),
      audio(false),
      bgmMute(false),
      seMute(false),
      bgmVolume(96),
      seVolume(96),
      key{122, 120, 118, 99, 97, 115, 273, 274, 275, 276},
      pad{0, 1, 2, 3, 4, 5, 10},
      controller(0),
      daxis1(0),
      daxis2(0),
      threshold1(15000),
      threshold2(15000),
      hat(false),
      lastServer(kDefaultServer),
      lastPort(10040),
      path_(path) {}

// Cuts first, then replaces: "ab,cdefghijk" becomes "ab.cdefghi".
void Config::sanitizeScoreName() {
    if (scoreName.size() > 10) scoreName.resize(10);
    for (char& c : scoreName)
        if (c == ',') c = '.';
}

// Does not reset anything first, so a second load keeps earlier values for keys the file lacks. It
// does not take getMutex() itself.
void Config::load() {
    // Closes the file on every way out; the deleter is not run for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path_.c_str(), "rb"), std::fclose);
    if (!file) return;

    const Flag flags[] = {{"fullscreen=", &Config::fullscreen}, {"vsync=", &Config::vsync},
                          {"frameskip=", &Config::frameskip},   {"exlight=", &Config::exlight},
                          {"shader=", &Config::shader},         {"vertex_buffer=", &Config::vertexBuffer},
                          {"simplebg=", &Config::simplebg},     {"noblur=", &Config::noblur},
                          {"30fps=", &Config::fps30}};
    const Flag shows[] = {{"show_fps=", &Config::showFps}, {"show_obj=", &Config::showObj},
                          {"update=", &Config::update}};
    // A colour line's missing components keep what the last one gave.
    float colour[3] = {0, 0, 0};

    // fgets hands over at most 255 characters at a time; the rest of a longer line arrives as a
    // line of its own.
    char line[256];
    while (std::fgets(line, sizeof line, file.get())) {
        const char* v;
        int32_t n = 0;
        // Every key is tried on every line, so the order in the file is free and the last of
        // several equal keys wins.
        if ((v = after(line, "resolution="))) {
            char* end = nullptr;
            int32_t w = 0, h = 0;
            if (scanInt(v, w)) {
                // scanInt does not report where the number ended, so it is parsed again to find
                // the 'x'.
                std::strtoll(v, &end, 10);
                if (*end == 'x' && scanInt(end + 1, h)) {  // both numbers or nothing
                    width = w;
                    height = h;
                }
            }
        }
        for (const Flag& f : flags)
            if ((v = after(line, f.key)) && scanInt(v, n)) this->*f.field = n != 0;
        if ((v = after(line, "bloom="))) scanFloat(v, bloom);
        if ((v = after(line, "scorename="))) scanRest(v, scoreName);
        if ((v = after(line, "color="))) {
            const char* p = v;
            int got = 0;
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    if (*p != ',') break;
                    ++p;
                }
                if (!scanFloat(p, colour[i], &p)) break;
                ++got;
            }
            // One readable component is enough: a first line "color=0.5" gives (0.5, 0, 0), not
            // the default for the other two, while "color=x" changes nothing.
            if (got > 0) color = ulk::vector4(colour[0], colour[1], colour[2], 1.0f);
        }
        for (const Flag& f : shows)
            if ((v = after(line, f.key)) && scanInt(v, n)) this->*f.field = n != 0;
        // Held to 1..8: 0 becomes 1 and 64 becomes 8.
        if ((v = after(line, "thread=")) && scanInt(v, n)) threadCount = n < 1 ? 1 : (n > 8 ? 8 : n);
        // Keeps the low 16 bits: 70000 becomes 4464.
        if ((v = after(line, "port=")) && scanInt(v, n)) port = static_cast<uint16_t>(n);
        if ((v = after(line, "bgm=")) && scanInt(v, n)) bgmMute = n == 0;
        if ((v = after(line, "se=")) && scanInt(v, n)) seMute = n == 0;
        if ((v = after(line, "bgm_volume=")) && scanInt(v, n)) bgmVolume = n;
        if ((v = after(line, "se_volume=")) && scanInt(v, n)) seVolume = n;
        // The bounds 10 and 7 are the array sizes in the class and are repeated by the loops in
        // save.
        for (int i = 0; i < 10; ++i) {
            const std::string k = "key" + std::to_string(i) + "=";
            if ((v = after(line, k.c_str())) && scanInt(v, n)) key[i] = n;
        }
        for (int i = 0; i < 7; ++i) {
            const std::string k = "pad" + std::to_string(i) + "=";
            if ((v = after(line, k.c_str())) && scanInt(v, n)) pad[i] = n;
        }
        if ((v = after(line, "controller=")) && scanInt(v, n)) controller = n;
        if ((v = after(line, "daxis1=")) && scanInt(v, n)) daxis1 = n;
        if ((v = after(line, "daxis2=")) && scanInt(v, n)) daxis2 = n;
        if ((v = after(line, "threshold1=")) && scanInt(v, n)) threshold1 = n;
        if ((v = after(line, "threshold2=")) && scanInt(v, n)) threshold2 = n;
        if ((v = after(line, "hat=")) && scanInt(v, n)) hat = n != 0;
        if ((v = after(line, "last_server="))) scanRest(v, lastServer);
        if ((v = after(line, "last_port=")) && scanInt(v, n)) lastPort = static_cast<uint16_t>(n);
        if ((v = after(line, "server_list="))) scanRest(v, serverList);
    }
    // scanRest takes the name at any length and with commas, so the limits are applied once all
    // lines are read.
    sanitizeScoreName();
}

void Config::save() {
    // The text is made in memory and then replaces the file whole: a write
    // that fails leaves the old settings as they were.
    char* text = nullptr;
    // The stream sets text and length when it is flushed or closed; until then neither may be
    // used.
    size_t length = 0;
    FILE* f = open_memstream(&text, &length);
    if (!f) {
        std::fprintf(stderr, "error: the settings were not saved (%s: out of memory)\n", path_.c_str());
        return;
    }
    std::fprintf(f, "resolution=%dx%d\n", width, height);
    std::fprintf(f, "fullscreen=%d\n", fullscreen ? 1 : 0);
    std::fprintf(f, "vsync=%d\n", vsync ? 1 : 0);
    std::fprintf(f, "frameskip=%d\n", frameskip ? 1 : 0);
    std::fprintf(f, "exlight=%d\n", exlight ? 1 : 0);
    std::fprintf(f, "shader=%d\n", shader ? 1 : 0);
    std::fprintf(f, "vertex_buffer=%d\n", vertexBuffer ? 1 : 0);
    std::fprintf(f, "simplebg=%d\n", simplebg ? 1 : 0);
    std::fprintf(f, "noblur=%d\n", noblur ? 1 : 0);
    std::fprintf(f, "30fps=%d\n", fps30 ? 1 : 0);
    std::fprintf(f, "bloom=%f\n", static_cast<double>(bloom));
    std::fprintf(f, "scorename=%s\n", scoreName.c_str());
    // Two decimals only, so a component of 0.333 comes back as 0.33 after a save and load.
    std::fprintf(f, "color=%.2f,%.2f,%.2f\n", static_cast<double>(color.x), static_cast<double>(color.y),
                 static_cast<double>(color.z));
    std::fprintf(f, "show_fps=%d\n", showFps ? 1 : 0);
    std::fprintf(f, "show_obj=%d\n", showObj ? 1 : 0);
    std::fprintf(f, "update=%d\n", update ? 1 : 0);
    std::fprintf(f, "thread=%d\n", threadCount);
    std::fprintf(f, "port=%d\n", static_cast<int>(port));
    // The file says whether sound is on, the field whether it is muted; load turns it round again.
    std::fprintf(f, "bgm=%d\n", bgmMute ? 0 : 1);
    std::fprintf(f, "se=%d\n", seMute ? 0 : 1);
    std::fprintf(f, "bgm_volume=%d\n", bgmVolume);
    std::fprintf(f, "se_volume=%d\n", seVolume);
    for (int i = 0; i < 10; ++i) std::fprintf(f, "key%d=%d\n", i, key[i]);
    for (int i = 0; i < 7; ++i) std::fprintf(f, "pad%d=%d\n", i, pad[i]);
    std::fprintf(f, "controller=%d\n", controller);
    std::fprintf(f, "daxis1=%d\n", daxis1);
    std::fprintf(f, "daxis2=%d\n", daxis2);
    std::fprintf(f, "threshold1=%d\n", threshold1);
    std::fprintf(f, "threshold2=%d\n", threshold2);
    std::fprintf(f, "hat=%d\n", hat ? 1 : 0);
    std::fprintf(f, "last_server=%s\n", lastServer.c_str());
    std::fprintf(f, "last_port=%d\n", static_cast<int>(lastPort));
    if (!serverList.empty()) std::fprintf(f, "server_list=%s\n", serverList.c_str());
    // Has to come before text and length are read: closing writes out what is buffered and reports
    // a failed allocation.
    const bool made = std::fclose(f) == 0;
    // The stream's buffer comes from malloc and belongs to the caller, so it is released with
    // free, also after a failure.
    std::unique_ptr<char, void (*)(void*)> owned(text, std::free);
    // Reported when closing failed, since replaceFile is then not called to give its own reason.
    std::string error = "out of memory";
    if (made && platform::replaceFile(path_, text, length, error)) return;
    std::fprintf(stderr, "error: the settings were not saved (%s)\n", error.c_str());
}

namespace {
// Not owned: the installed object has to outlive its use, or be taken out with setConfig(nullptr).
Config* current = nullptr;
}

Config& getConfig() {
    if (current) return *current;
    // Built on the first call made with nothing installed, and never loaded from the file. A
    // reference taken then keeps pointing here after setConfig, so callers should not hold one
    // across it.
    static Config defaults;
    return defaults;
}

void setConfig(Config* config) { current = config; }

}  // namespace zorvan

// The settings file over untrusted bytes: loaded, then saved again. What a
// load keeps is within its bounds, and the saved text reads back to itself
// (a second load and save writes the same bytes).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/file_fuzz.h"
#include "zorvan/core/Config.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const fuzz::FuzzFile& configFile() {
    static const fuzz::FuzzFile file("config");
    return file;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string loadAndSave() {
    zorvan::Config config(configFile().path());
    config.load();
    check(config.scoreName.size() <= 10 && config.scoreName.find(',') == std::string::npos);
    check(config.threadCount >= 1 && config.threadCount <= 8);
    check(config.lastServer.find('\n') == std::string::npos && config.serverList.find('\n') == std::string::npos);
    config.save();
    return readFile(configFile().path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    configFile().write(data, size);
    const std::string saved = loadAndSave();
    check(!saved.empty());
    check(loadAndSave() == saved);
    return 0;
}

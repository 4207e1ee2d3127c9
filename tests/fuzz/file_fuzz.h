#pragma once
// The file that an entry point over a file on disk reads: one per process,
// in a folder of its own, removed when the process ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class FuzzFile {
public:
    explicit FuzzFile(const char* name) {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvan-fuzz-XXXXXX";
        if (!mkdtemp(&folder_[0])) std::abort();
        path_ = folder_ + "/" + name;
    }
    ~FuzzFile() {
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const std::string& path() const { return path_; }

    // The file holds exactly these bytes.
    void write(const uint8_t* data, size_t size) const {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        if (std::fclose(f) != 0) std::abort();
    }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace fuzz

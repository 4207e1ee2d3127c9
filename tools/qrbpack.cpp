// qrbpack FOLDER ARCHIVE: packs every file under FOLDER into the resource
// archive ARCHIVE (for example: qrbpack resource resource/resource.qrb).
#include <cstdio>
#include <fstream>
#include <string>

#include "ulk/QRBPacker.h"
#include "ulk/biostream.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qrbpack FOLDER ARCHIVE\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string archive = argv[2];
    // Written beside the target and renamed, so a failed run leaves no half archive.
    const std::string temporary = archive + ".tmp";
    int32_t count = -1;
    {
        std::fstream file(temporary, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "error: cannot write %s\n", temporary.c_str());
            return 1;
        }
        ulk::biostream out(file);
        count = ulk::packQRBFolder(folder, out, {archive, temporary});
        file.close();
        if (file.fail()) count = -1;
    }
    if (count < 0 || std::rename(temporary.c_str(), archive.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "error: cannot pack %s into %s\n", folder.c_str(), archive.c_str());
        return 1;
    }
    std::printf("%s: %d files\n", archive.c_str(), count);
    return 0;
}

#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Process.h"

namespace platform {

namespace {

bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool createDirectory(const std::string& path) {
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool removeDirectory(const std::string& path) {
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool removeFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool listDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    if (path.empty()) return false;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    // Callers expect the two dot entries first; readdir gives them in no
    // particular place, so they are put in front here.
    names.push_back(".");
    names.push_back("..");
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    ::closedir(dir);
    // std::string compares as unsigned bytes, like memcmp.
    std::sort(names.begin() + 2, names.end());
    return true;
}

bool replaceFile(const std::string& given, const void* data, size_t size, std::string& error) {
    error.clear();
    if (given.empty()) {
        error = "no file name";
        return false;
    }
    // A link is followed, so that the file it names gets the new contents;
    // a device or a directory is never replaced by a plain file.
    std::string path = given;
    struct stat old;
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    const bool target = ::stat(path.c_str(), &old) == 0;
    if (target && !S_ISREG(old.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    auto fail = [&](const std::string& what, int code) {
        error = path + ": " + what + ": " + std::strerror(code);
        return false;
    };
    // The name is unique to this process and call; O_EXCL refuses a file
    // (or a planted link) that is already there.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int code = errno;
        return fail("cannot create " + temp, code);
    }

    auto abandon = [&](const std::string& what, int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(what, code);
    };
    if (target) ::fchmod(fd, old.st_mode & 07777);
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            const int code = errno;
            if (code == EINTR) continue;
            return abandon("write failed", code);
        }
        if (n == 0) return abandon("write failed", EIO);
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        // A file system that cannot flush (EINVAL) still keeps what was written.
        if (code != EINVAL) return abandon("flush failed", code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return fail("close failed", code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the file", code);
    }
    return true;
}

int temporaryFileOwner(const std::string& name, std::string* target) {
    // <target>.tmp<digits>.<digits>, the target not empty.
    const size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0) return 0;
    const size_t dot = name.find('.', mark + 4);
    if (dot == std::string::npos || dot == mark + 4 || dot + 1 == name.size()) return 0;
    auto digits = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    if (!digits(mark + 4, dot) || !digits(dot + 1, name.size()) || dot - (mark + 4) > 9) return 0;
    const int pid = std::atoi(name.c_str() + mark + 4);
    if (pid <= 0) return 0;
    if (target) *target = name.substr(0, mark);
    return pid;
}

bool removeAbandonedTemporaryFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    const int pid = temporaryFileOwner(slash == std::string::npos ? path : path.substr(slash + 1));
    if (pid <= 0) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The owner writes after it started: a file changed before that is not
    // its (the clock's second boundaries give a second of doubt).
    int64_t started = 0;
    if (getProcessStartTime(pid, started) && started <= static_cast<int64_t>(st.st_mtime) + 1) return false;
    return removeFile(path);
}

}  // namespace platform

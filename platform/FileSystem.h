#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Thin POSIX file-system calls. Paths are used as given (relative paths are
// relative to the working directory); nothing here throws.

// The path names a directory (symbolic links followed).
bool isDirectory(const std::string& path);
// The path names a regular file (symbolic links followed).
bool isFile(const std::string& path);

// True only when the directory was made now; an existing one gives false.
bool createDirectory(const std::string& path);
// Removes an empty directory.
bool removeDirectory(const std::string& path);
// Removes a file or a symbolic link; never a directory.
bool removeFile(const std::string& path);

// Fills names with every entry of the directory, hidden ones included:
// "." and ".." first, then the rest in byte order, whatever order the file
// system keeps. A directory that cannot be opened gives false and an empty
// list.
bool listDirectory(const std::string& path, std::vector<std::string>& names);

// Writes the bytes to a new file beside path and renames it over path, so
// that path holds either its old contents or all of the new ones. Every
// write, the flush to disk and the close are checked; on failure the new
// file is removed, path is untouched, error names the cause and the result
// is false. An existing file's permissions are kept.
bool replaceFile(const std::string& path, const void* data, size_t size, std::string& error);

// The process id in the name of the new file that replaceFile writes
// beside its target ("<target>.tmp<pid>.<n>"), or 0 for any other name;
// target gets the target's name.
int temporaryFileOwner(const std::string& name, std::string* target = nullptr);
// Removes such a file (a regular one) that nothing can still be writing:
// its process has ended, or the process with that id started after the
// file was last changed, so it is a later program that got the same id.
// True when the file was removed.
bool removeAbandonedTemporaryFile(const std::string& path);

}  // namespace platform

// Where the program finds its data (fonts and JSON assets) and keeps the player's settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace septet {

// The folders tried for the program's data, in order: "data" next to the executable, the install
// prefix's share/septet beside the executable's bin folder, then the folders compiled in (the build's
// data folder, the configured install folder). A folder counts when it holds fonts/DejaVuSans-Bold.ttf.
// The folder of the running executable, with a trailing slash; empty when it cannot be told.
std::string ExecutableFolder();

std::vector<std::string> DataFolderCandidates(const std::string& executableFolder);
std::string FindDataFolder(const std::string& executableFolder);

// The three font files of a data folder: sans, sans bold, icons.
std::vector<std::string> FontPaths(const std::string& dataFolder);

// $XDG_DATA_HOME/septet when XDG_DATA_HOME is an absolute path, else ~/.local/share/septet.
std::string DefaultSettingsFolder();

// Creates the folder and any missing parents with mode 0700; an existing folder is left as it is.
// False with a message when it cannot be created or is not a folder.
bool EnsurePrivateFolder(const std::string& path, std::string& error);

// Writes the whole file, every write checked; false with a message naming it. A regular file (or
// one that does not exist yet) is written under a hidden name in its folder and renamed into place,
// so that it is never seen half written and a failed write leaves the old file, or none; a file that
// is no regular file (a pipe, a terminal, a device) is written into. No fsync: the file survives
// the program's crash, not necessarily a power cut. A link is followed and its file replaced.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size, std::string& error);
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);

// An exclusive lock on a data folder (the file "septet.lock" in it), held for the object's life, so that
// one program at a time keeps its progress there.
class FolderLock {
public:
    enum class Result { Held, HeldElsewhere, Unavailable };
    // Held: `lock` holds the folder. HeldElsewhere: another program holds it. Unavailable: the lock file
    // cannot be made (a read-only folder, where nothing can be written anyway); `error` says why.
    static Result Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock, std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace septet

#include "backends/sdl/data_paths.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace septet {

namespace {

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

}  // namespace

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string folder(path, (size_t)length);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::vector<std::string> DataFolderCandidates(const std::string& executableFolder) {
    std::vector<std::string> out;
    if (!executableFolder.empty()) {
        out.push_back(WithSlash(executableFolder) + "data");
        out.push_back(WithSlash(executableFolder) + "../share/septet");
    }
#ifdef SEPTET_DATA_DIR
    out.push_back(SEPTET_DATA_DIR);
#endif
#ifdef SEPTET_INSTALL_DATA_DIR
    out.push_back(SEPTET_INSTALL_DATA_DIR);
#endif
    return out;
}

std::string FindDataFolder(const std::string& executableFolder) {
    auto candidates = DataFolderCandidates(executableFolder);
    for (const std::string& folder : candidates)
        if (IsFile(WithSlash(folder) + "fonts/DejaVuSans-Bold.ttf")) return folder;
    // Nothing usable: the first compiled-in folder, so the error names the folder the build made.
#ifdef SEPTET_DATA_DIR
    return SEPTET_DATA_DIR;
#else
    return candidates.empty() ? "data" : candidates.front();
#endif
}

std::vector<std::string> FontPaths(const std::string& dataFolder) {
    const std::string fonts = WithSlash(dataFolder) + "fonts/";
    return {fonts + "DejaVuSans.ttf", fonts + "DejaVuSans-Bold.ttf", fonts + "fontawesome-webfont.ttf"};
}

namespace {

// Every byte written, through interruptions and short writes.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// Into the file as it is: for what is no regular file (a terminal, a pipe, /dev/full), where a copy
// renamed over it would replace the device, and for a file in a folder that takes no new files.
bool WriteInPlace(const std::string& path, const char* data, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size);
    int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size, std::string& error) {
    const char* data = static_cast<const char*>(bytes);
    auto fail = [&](int code) {
        error = "cannot write '" + path + "': " + std::strerror(code);
        return false;
    };
    // A link is followed to the file it names, which is then replaced whole.
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // A link to nothing yet makes the file it names, as opening it would.
        if (!::realpath(path.c_str(), resolved)) return WriteInPlace(path, data, size) || fail(errno);
        target = resolved;
    }
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, data, size) || fail(errno);

    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A hidden name beside the file, in the same folder so that the rename cannot cross file systems.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int code = errno;
        if ((code == EACCES || code == EPERM) && exists) return WriteInPlace(target, data, size) || fail(errno);
        return fail(code);
    }
    bool ok = WriteAll(fd, data, size);
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(code);
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
    return WriteFileAtomically(path, text.data(), text.size(), error);
}

std::string DefaultSettingsFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return WithSlash(xdg) + "septet";
    std::string home = HomeFolder();
    if (home.empty()) return ".septet";
    return WithSlash(home) + ".local/share/septet";
}

bool EnsurePrivateFolder(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty folder name";
        return false;
    }
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = "'" + part + "' is not a folder";
                return false;
            }
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create folder '" + part + "': " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock, std::string& error) {
    const std::string path = WithSlash(folder) + "septet.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return Result::Unavailable;
    }
    // flock, not fcntl: its lock belongs to this open file, so it cannot be dropped by SQLite closing
    // another descriptor of the same process, and a second opening in one process conflicts as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy of the program is using the data folder '" + folder + "'";
            return Result::HeldElsewhere;
        }
        error = "cannot lock '" + path + "': " + std::strerror(e);
        return Result::Unavailable;
    }
    lock.reset(new FolderLock(fd));
    return Result::Held;
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace septet

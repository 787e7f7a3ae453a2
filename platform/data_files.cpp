/*
 * Finds and reads data files from a table embedded in the program or from the disk. Paths are
 * built from one shared root, and both the existence check and the read ask FindEmbedded first,
 * turning to the disk only when the table does not answer for the path. ReadWholeFile reports
 * failure by its result, while ReadDataFile turns it into an exception.
 */
#include "platform/data_files.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#ifndef SEPTET_DEFAULT_DATA_DIR
#define SEPTET_DEFAULT_DATA_DIR "data"
#endif

namespace septet {

namespace {
const EmbeddedDataFile* g_embedded = nullptr;
size_t g_embeddedCount = 0;

std::string& Root() {
    static std::string root = [] {
        // The environment is read once, on the first use of the root; a variable set to nothing
        // counts as unset.
        const char* env = std::getenv("SEPTET_DATA_DIR");
        return std::string(env && *env ? env : SEPTET_DEFAULT_DATA_DIR);
    }();
    return root;
}

// The embedded file for a path under the data root, or nullptr. answers tells whether the embedded
// data speaks for the path at all (it is set and the path is under the root): then the disk is not
// asked, even when the file is missing.
const EmbeddedDataFile* FindEmbedded(const std::string& path, bool& answers) {
    answers = false;
    if (!g_embedded) return nullptr;
    // The slash keeps sibling folders out: with the root "data", "data/a.json" matches and
    // "database/a.json" does not. The prefix is built on each call, so it follows a later
    // SetDataRoot.
    const std::string prefix = Root() + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return nullptr;
    answers = true;
    const std::string relative = path.substr(prefix.size());
    for (size_t i = 0; i < g_embeddedCount; ++i)
        if (relative == g_embedded[i].path) return &g_embedded[i];
    return nullptr;
}

}  // namespace

void SetEmbeddedData(const EmbeddedDataFile* files, size_t count) {
    // An empty table counts as none, so lookups go to the disk again.
    g_embedded = count > 0 ? files : nullptr;
    g_embeddedCount = g_embedded ? count : 0;
}

void SetDataRoot(const std::string& folder) { Root() = folder; }
const std::string& DataRoot() { return Root(); }
std::string DataPath(const std::string& relative) { return Root() + "/" + relative; }

bool DataFileExists(const std::string& relative) {
    const std::string path = DataPath(relative);
    bool embedded = false;
    const EmbeddedDataFile* found = FindEmbedded(path, embedded);
    if (embedded) return found != nullptr;
    struct stat st {};
    // A folder of that name does not count as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

FileRead ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    bool embedded = false;
    if (const EmbeddedDataFile* found = FindEmbedded(path, embedded)) {
        text.assign(reinterpret_cast<const char*>(found->bytes), found->size);
        return FileRead::Ok;
    }
    if (embedded) return FileRead::CannotOpen;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return FileRead::CannotOpen;
    char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart before the
    // file is closed. Text already read is then dropped, so a caller never gets part of a file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        text.clear();
        return FileRead::CannotRead;
    }
    return FileRead::Ok;
}

std::string ReadDataFile(const std::string& relative) {
    std::string path = DataPath(relative);
    std::string text;
    if (ReadWholeFile(path, text) != FileRead::Ok) throw std::invalid_argument(path + ": cannot be read");
    return text;
}

}  // namespace septet

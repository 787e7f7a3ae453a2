#include "platform/data_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#ifndef SEPTET_DEFAULT_DATA_DIR
#define SEPTET_DEFAULT_DATA_DIR "data"
#endif

namespace septet {

namespace {
std::string& Root() {
    static std::string root = [] {
        const char* env = std::getenv("SEPTET_DATA_DIR");
        return std::string(env && *env ? env : SEPTET_DEFAULT_DATA_DIR);
    }();
    return root;
}
}  // namespace

void SetDataRoot(const std::string& folder) { Root() = folder; }
const std::string& DataRoot() { return Root(); }
std::string DataPath(const std::string& relative) { return Root() + "/" + relative; }

bool DataFileExists(const std::string& relative) {
    struct stat st {};
    return stat(DataPath(relative).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string ReadDataFile(const std::string& relative) {
    std::string path = DataPath(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace septet

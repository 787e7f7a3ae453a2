/*
 * Finds a shared library on disk, loads it and runs the program through its entry function,
 * passing back that function's exit status. One function builds the ordered list of paths and the
 * other walks it. Only a path that fails stat or is not a regular file moves the search on; after
 * that, a failed load or a version mismatch ends with 1, without trying later paths.
 */
#include "backends/sdl/video_module.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include <dlfcn.h>
#include <sys/stat.h>

#include "backends/sdl/data_paths.h"

#ifndef SEPTET_VERSION
// The module's entry file falls back to the same text, so a program and module both built without
// a version still match.
#define SEPTET_VERSION "0.0.0"
#endif

namespace septet {

std::vector<std::string> VideoModuleCandidates(const std::string& executableFolder) {
    std::vector<std::string> out;
    if (!executableFolder.empty()) {
        // Joined without a separator, so the folder must end in a slash: "/opt/a/" gives
        // "/opt/a/septet-video.so".
        out.push_back(executableFolder + kVideoModuleName);
#ifdef SEPTET_MODULE_DIR_FROM_BIN
        out.push_back(executableFolder + SEPTET_MODULE_DIR_FROM_BIN "/" + kVideoModuleName);
#endif
    }
#ifdef SEPTET_BUILD_MODULE_DIR
    out.push_back(std::string(SEPTET_BUILD_MODULE_DIR "/") + kVideoModuleName);
#endif
#ifdef SEPTET_INSTALL_MODULE_DIR
    out.push_back(std::string(SEPTET_INSTALL_MODULE_DIR "/") + kVideoModuleName);
#endif
    // The build's folder is the executable's when it runs from the build tree.
    std::vector<std::string> unique;
    // Keeps the first of equal paths: A, B, A becomes A, B, so the search order holds, which
    // sorting would lose.
    for (const std::string& path : out)
        if (std::find(unique.begin(), unique.end(), path) == unique.end()) unique.push_back(path);
    return unique;
}

int RunVideoModule(int argc, char** argv, const std::string& name) {
    std::string looked;
    for (const std::string& path : VideoModuleCandidates(ExecutableFolder())) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            looked += (looked.empty() ? "" : ", ") + path;
            continue;
        }
        // Lazy: binding every symbol of SDL's sixty libraries at once cost about 0.7 ms more.
        void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            std::cerr << name << ": cannot load " << path << ": " << (why ? why : "unknown error") << "\n";
            return 1;
        }
        // The symbol is a character array, so the address dlsym returns is already the text.
        auto* version = static_cast<const char*>(dlsym(module, "septet_video_version"));
        auto* entry = reinterpret_cast<int (*)(int, char**)>(dlsym(module, "septet_video_main"));
        if (!version || !entry || std::strcmp(version, SEPTET_VERSION) != 0) {
            std::cerr << name << ": " << path << " is not the video module of " << name << " " << SEPTET_VERSION
                      << (version ? std::string(" (it is from ") + version + ")" : std::string()) << "\n";
            return 1;
        }
        // The module stays loaded until the process ends: its threads and exit handlers may run late.
        return entry(argc, argv);
    }
    std::cerr << name << ": a window or a screenshot needs " << kVideoModuleName << ", which is missing (looked at "
              << looked << "); a headless run without screenshots needs none\n";
    return 1;
}

}  // namespace septet

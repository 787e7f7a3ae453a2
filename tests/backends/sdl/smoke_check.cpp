// Checks what a headless run wrote: PNG screenshots that are not blank, a view dump that is valid JSON
// listing views (optionally with given texts), and a settings folder kept private.
//   septet_smoke_check [--png FILE]... [--json FILE] [--expect-text TEXT]... [--private-dir DIR]
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

namespace {

int failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

void CheckPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return Fail(path + ": cannot load as an image: " + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return Fail(path + ": cannot convert");
    std::set<Uint32> colours;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && colours.size() < 64; y += 3)
        for (int x = 0; x < s->w && colours.size() < 64; x += 3)
            colours.insert(*(const Uint32*)((const Uint8*)s->pixels + y * s->pitch + x * 4));
    SDL_UnlockSurface(s);
    std::printf("%s: %dx%d, %s%zu colours\n", path.c_str(), s->w, s->h, colours.size() >= 64 ? "at least " : "",
                colours.size());
    if (colours.size() < 2) Fail(path + ": the image is blank");
    SDL_FreeSurface(s);
}

void CheckJson(const std::string& path, const std::vector<std::string>& texts) {
    std::ifstream in(path);
    if (!in) return Fail(path + ": cannot read");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json dump = nlohmann::json::parse(text.str(), nullptr, false);
    if (dump.is_discarded()) return Fail(path + ": not valid JSON");
    if (!dump.contains("views") || !dump["views"].is_array() || dump["views"].empty())
        return Fail(path + ": no views listed");
    std::set<std::string> seen;
    int interactive = 0;
    for (auto& v : dump["views"]) {
        bool ok = v.contains("name") && v["name"].is_string() && v.contains("path") && v["path"].is_string() &&
                  v.contains("takesPointer") && v["takesPointer"].is_boolean() && v.contains("rect");
        for (const char* key : {"x", "y", "width", "height"}) ok = ok && v["rect"].contains(key) && v["rect"][key].is_number();
        if (!ok) return Fail(path + ": a view lacks name, path, rect or takesPointer: " + v.dump());
        if (v.contains("text")) seen.insert(v["text"].get<std::string>());
        if (v["takesPointer"].get<bool>()) ++interactive;
    }
    std::printf("%s: %zu views, %d take the pointer\n", path.c_str(), dump["views"].size(), interactive);
    if (interactive == 0) Fail(path + ": no view takes the pointer");
    for (auto& t : texts)
        if (!seen.count(t)) Fail(path + ": no view shows the text '" + t + "'");
}

void CheckMode(const std::string& path, bool folder, unsigned mode) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Fail(path + ": missing");
    if (folder != S_ISDIR(st.st_mode)) return Fail(path + (folder ? ": not a folder" : ": not a file"));
    if ((st.st_mode & 0777) != mode) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, ": mode %03o, expected %03o", st.st_mode & 0777, mode);
        Fail(path + buffer);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pngs, texts;
    std::string json, privateDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--png") pngs.push_back(value);
        else if (option == "--json") json = value;
        else if (option == "--expect-text") texts.push_back(value);
        else if (option == "--private-dir") privateDir = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    for (auto& p : pngs) CheckPng(p);
    if (!json.empty()) CheckJson(json, texts);
    if (!privateDir.empty()) {
        CheckMode(privateDir, true, 0700);
        CheckMode(privateDir + "/settings.db", false, 0600);
    }
    return failures == 0 ? 0 : 1;
}

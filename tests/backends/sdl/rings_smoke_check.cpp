// The desktop smoke test of the rings game, in three steps around headless runs of the program:
//   rings_smoke_check plan-pay PAGES_DIR PAGES SCRIPT_OUT
//       reads the dumps page_0.json ... of a run that paged through the hub, finds the page of the rings
//       board, and writes the script that pages there and watches the videos its price asks for, then
//       screenshots and dumps the unlocked board (before.png, before.json).
//   rings_smoke_check plan-drop BEFORE_DUMP PAY_SCRIPT SCRIPT_OUT TARGET_OUT
//       reads that dump and writes the pay script followed by a drag of the set onto the top-left
//       cell (the set floats above the finger, so the drag ends below the cell), then smoke.png and
//       smoke.json; TARGET_OUT gets the cell's centre.
//   rings_smoke_check check BEFORE_PNG SMOKE_PNG SMOKE_DUMP TARGET
//       wants rings (their marks) in the target cell of the dump, a new set on offer, and the pixels of
//       that cell changed between the two screenshots.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    return 1;
}

nlohmann::json Load(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json dump = nlohmann::json::parse(text.str(), nullptr, false);
    if (dump.is_discarded() || !dump.contains("views")) return nlohmann::json();
    return dump;
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    bool Contains(double px, double py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
};

Box BoxOf(const nlohmann::json& v) {
    auto& r = v["rect"];
    return {r["x"].get<double>(), r["y"].get<double>(), r["width"].get<double>(), r["height"].get<double>()};
}

const nlohmann::json* FindPath(const nlohmann::json& dump, const std::string& path) {
    for (auto& v : dump["views"])
        if (v["path"] == path) return &v;
    return nullptr;
}

const std::string kBoard = "Canvas/Main/Boards/Rings";

// A ring cell of the board, "RingCell_x_y".
bool IsCell(const nlohmann::json& v) { return v["path"].get<std::string>().rfind(kBoard + "/Field/RingCell_", 0) == 0; }

int PlanPay(const std::string& dir, int pages, const std::string& scriptOut) {
    for (int page = 0; page < pages; ++page) {
        nlohmann::json dump = Load(dir + "/page_" + std::to_string(page) + ".json");
        if (dump.is_null() || !FindPath(dump, kBoard)) continue;
        std::ofstream script(scriptOut);
        script << "# Written by rings_smoke_check: page the hub to the rings game and pay for it.\nwait 0.3\n";
        for (int i = 0; i < page; ++i) script << "tap 980 1700\nwait 0.6\n";
        script << "wait 1\n";
        if (const nlohmann::json* price = FindPath(dump, "Canvas/Main/LockedGame/LockedCard/Price/PriceText")) {
            const int videos = std::atoi(price->value("text", "0").c_str());
            const nlohmann::json* button = FindPath(dump, "Canvas/Main/LockedGame/LockedCard/BuyButton/WatchAds");
            if (!button || videos <= 0 || videos > 10) return Fail("the locked rings game shows no video price");
            const Box b = BoxOf(*button);
            for (int i = 0; i < videos; ++i) script << "tap " << (int)b.cx() << " " << (int)b.cy() << "\nwait 8\n";
        }
        script << "wait 1\n";
        std::printf("the rings board is page %d\n", page);
        return 0;
    }
    return Fail("no page of the hub shows the rings board");
}

int PlanDrop(const std::string& dumpPath, const std::string& payScript, const std::string& scriptOut,
             const std::string& targetOut) {
    nlohmann::json dump = Load(dumpPath);
    if (dump.is_null()) return Fail(dumpPath + ": not a view dump");
    if (FindPath(dump, "Canvas/Main/LockedGame/LockedCard")) return Fail("the rings game is still locked");
    const nlohmann::json* set = FindPath(dump, kBoard + "/NextRing/RingSet");
    if (!set) return Fail(dumpPath + ": no ring set on offer");
    const nlohmann::json* target = nullptr;
    for (auto& v : dump["views"]) {
        if (!IsCell(v)) continue;
        // The top-left cell: the smallest x and y (from the top).
        if (!target || BoxOf(v).cx() + BoxOf(v).cy() < BoxOf(*target).cx() + BoxOf(*target).cy()) target = &v;
    }
    if (!target) return Fail(dumpPath + ": no ring cells on the board");
    for (auto& v : dump["views"])
        if (v["name"] == "Mark" && v["path"].get<std::string>().rfind(kBoard + "/Field/", 0) == 0)
            return Fail(dumpPath + ": a new board already holds rings");
    const Box s = BoxOf(*set), c = BoxOf(*target);
    // The held set floats 170 units above the finger, at its home scale (the set is one cell, 260 wide).
    const double lift = 170 * s.w / 260;
    std::ifstream pay(payScript);
    std::stringstream prefix;
    prefix << pay.rdbuf();
    std::ofstream script(scriptOut);
    script << prefix.str() << "drag " << (int)s.cx() << " " << (int)s.cy() << " " << (int)c.cx() << " "
           << (int)std::lround(c.cy() + lift) << " 0.4\nwait 2\nscreenshot smoke.png\ndump smoke.json\n";
    std::ofstream(targetOut) << (int)c.cx() << "," << (int)c.cy();
    std::printf("drop: set at %d,%d onto the cell at %d,%d\n", (int)s.cx(), (int)s.cy(), (int)c.cx(), (int)c.cy());
    return 0;
}

SDL_Surface* LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return s;
}

int Check(const std::string& beforePng, const std::string& smokePng, const std::string& dumpPath, const std::string& at) {
    const double x = std::atof(at.c_str()), y = std::atof(at.substr(at.find(',') + 1).c_str());
    nlohmann::json dump = Load(dumpPath);
    if (dump.is_null()) return Fail(dumpPath + ": not a view dump");
    Box cell;
    bool found = false;
    for (auto& v : dump["views"])
        if (IsCell(v) && BoxOf(v).Contains(x, y)) {
            cell = BoxOf(v);
            found = true;
        }
    if (!found) return Fail("no ring cell at " + at);
    int marks = 0;
    for (auto& v : dump["views"])
        if (v["name"] == "Mark" && v["path"].get<std::string>().rfind(kBoard + "/Field/", 0) == 0 &&
            cell.Contains(BoxOf(v).cx(), BoxOf(v).cy()))
            ++marks;
    std::printf("rings in the target cell: %d\n", marks);
    if (marks < 1 || marks > 2) return Fail("the set did not land in the cell at " + at);
    if (!FindPath(dump, kBoard + "/NextRing/RingSet")) return Fail("no new set on offer after the drop");

    SDL_Surface* before = LoadPng(beforePng);
    SDL_Surface* after = LoadPng(smokePng);
    if (!before || !after) return Fail("cannot read the screenshots");
    if (before->w != after->w || before->h != after->h) return Fail("the screenshots differ in size");
    // Screenshots are at the window's size; the dump is in canvas units.
    const double canvasWidth = dump["canvas"]["width"].get<double>();
    const double k = after->w / canvasWidth;
    long changed = 0, total = 0;
    SDL_LockSurface(before);
    SDL_LockSurface(after);
    for (int py = (int)(cell.y * k); py < (int)((cell.y + cell.h) * k) && py < after->h; ++py)
        for (int px = (int)(cell.x * k); px < (int)((cell.x + cell.w) * k) && px < after->w; ++px) {
            const Uint32 a = *(const Uint32*)((const Uint8*)before->pixels + py * before->pitch + px * 4);
            const Uint32 b = *(const Uint32*)((const Uint8*)after->pixels + py * after->pitch + px * 4);
            ++total;
            if (a != b) ++changed;
        }
    SDL_UnlockSurface(before);
    SDL_UnlockSurface(after);
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
    std::printf("pixels changed in the target cell: %ld of %ld\n", changed, total);
    if (total == 0 || changed * 20 < total) return Fail("the target cell looks the same after the drop");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "plan-pay") return PlanPay(a[1], std::atoi(a[2].c_str()), a[3]);
    if (a.size() == 5 && a[0] == "plan-drop") return PlanDrop(a[1], a[2], a[3], a[4]);
    if (a.size() == 5 && a[0] == "check") return Check(a[1], a[2], a[3], a[4]);
    std::fprintf(stderr, "usage: rings_smoke_check plan-pay|plan-drop|check ...\n");
    return 2;
}

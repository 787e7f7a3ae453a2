// Checks what a headless run wrote: PNG screenshots that are not blank, a view dump that is valid JSON
// listing views (optionally with given texts, names and a brick on a given point), and a settings folder
// kept private. With --plan-taps it instead reads a dump of the classic board and writes the script of a
// move: tap a brick, tap an empty cell, capture.
//   septet_smoke_check [--png FILE]... [--json FILE] [--expect-text TEXT]... [--expect-names PREFIX:N]...
//                      [--expect-brick-at X,Y] [--private-dir DIR]
//   septet_smoke_check --plan-taps DUMP --script-out FILE --target-out FILE
// With --plan-figure-drag it reads a dump of a figure board (the game id given with --game) and writes a
// script that replays the lines of --prefix (paging to the game, unlocking it), drags a figure of the
// tray onto free cells and captures; the target is where its lower-left brick must land. A held figure
// floats --lift units above the finger, standing on its lowest brick.
//   septet_smoke_check --plan-figure-drag DUMP --game ID --lift N --prefix FILE --script-out FILE
//                      --target-out FILE
// With --plan-game it reads a dump of another game's board (named by --game) and writes the script lines
// of one real move there and the number it must leave at a point ("X,Y,N"), which --expect-number-at
// then checks:
//   septet_smoke_check --plan-game get11|falling --game ID --plan-dump DUMP --script-out FILE --target-out FILE
//   septet_smoke_check --json FILE --game ID --expect-number-at X,Y,N
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

nlohmann::json LoadDump(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json dump = nlohmann::json::parse(text.str(), nullptr, false);
    if (dump.is_discarded() || !dump.contains("views")) return nlohmann::json();
    return dump;
}

struct Box {
    double x, y, w, h;
    bool Contains(double px, double py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
};

Box BoxOf(const nlohmann::json& v) {
    auto& r = v["rect"];
    return {r["x"].get<double>(), r["y"].get<double>(), r["width"].get<double>(), r["height"].get<double>()};
}

// The numbered bricks standing on the board (the preview row's bricks are not under the field).
std::vector<Box> BoardBricks(const nlohmann::json& dump) {
    std::vector<Box> out;
    for (auto& v : dump["views"])
        if (v["name"] == "Brick" && v["path"].get<std::string>().find("/Field/") != std::string::npos)
            out.push_back(BoxOf(v));
    return out;
}

void CheckNames(const nlohmann::json& dump, const std::string& prefixAndCount) {
    size_t colon = prefixAndCount.rfind(':');
    std::string prefix = prefixAndCount.substr(0, colon);
    int wanted = std::atoi(prefixAndCount.substr(colon + 1).c_str());
    int found = 0;
    for (auto& v : dump["views"])
        if (v["name"].get<std::string>().rfind(prefix, 0) == 0) ++found;
    std::printf("%d views named %s*\n", found, prefix.c_str());
    if (found < wanted) Fail("fewer than " + std::to_string(wanted) + " views named " + prefix + "*");
}

int PlanTaps(const std::string& dumpPath, const std::string& scriptOut, const std::string& targetOut) {
    nlohmann::json dump = LoadDump(dumpPath);
    if (dump.is_null()) return Fail(dumpPath + ": not a view dump"), 1;
    std::vector<Box> bricks = BoardBricks(dump);
    if (bricks.empty()) return Fail(dumpPath + ": no brick on the board"), 1;
    const Box& brick = bricks.front();
    // The empty cell farthest from the brick, for a move that travels.
    const nlohmann::json* target = nullptr;
    double best = -1;
    for (auto& v : dump["views"]) {
        if (v["name"].get<std::string>().rfind("Cell_", 0) != 0) continue;
        Box c = BoxOf(v);
        double cx = c.x + c.w / 2, cy = c.y + c.h / 2;
        bool occupied = false;
        for (auto& b : bricks) occupied = occupied || b.Contains(cx, cy);
        double d = (cx - brick.x) * (cx - brick.x) + (cy - brick.y) * (cy - brick.y);
        if (!occupied && d > best) {
            best = d;
            target = &v;
        }
    }
    if (!target) return Fail(dumpPath + ": no empty cell"), 1;
    Box c = BoxOf(*target);
    std::ofstream script(scriptOut);
    script << "# Written by septet_smoke_check from a dump of the starting board.\n"
           << "wait 0.5\n"
           << "tap " << (int)(brick.x + brick.w / 2) << " " << (int)(brick.y + brick.h / 2) << "\n"
           << "wait 0.3\n"
           << "tap " << (int)(c.x + c.w / 2) << " " << (int)(c.y + c.h / 2) << "\n"
           << "wait 3\n"
           << "screenshot smoke.png\n"
           << "dump smoke.json\n";
    std::ofstream(targetOut) << (int)(c.x + c.w / 2) << "," << (int)(c.y + c.h / 2);
    std::printf("move: brick at %d,%d to %s\n", (int)(brick.x + brick.w / 2), (int)(brick.y + brick.h / 2),
                target->at("name").get<std::string>().c_str());
    return 0;
}

// The cell views of a figure board by coordinates, the bricks standing on it, and a figure of the tray
// that fits: the script drags it so that its lower-left brick lands on the chosen cell.
int PlanFigureDrag(const std::string& dumpPath, const std::string& game, double lift, const std::string& prefix,
                   const std::string& scriptOut, const std::string& targetOut) {
    nlohmann::json dump = LoadDump(dumpPath);
    if (dump.is_null()) return Fail(dumpPath + ": not a view dump"), 1;
    const std::string field = "/" + game + "/Field/", tray = "/" + game + "/Tray/";
    std::map<std::pair<int, int>, Box> cells;
    std::vector<Box> bricks;
    std::map<std::string, Box> figures;
    std::map<std::string, std::vector<Box>> figureBricks;
    for (auto& v : dump["views"]) {
        const std::string name = v["name"].get<std::string>(), path = v["path"].get<std::string>();
        if (path.find("LockedCard") != std::string::npos) return Fail(dumpPath + ": the game is still locked"), 1;
        if (path.find(field) != std::string::npos && name.rfind("Cell_", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(name.c_str(), "Cell_%d_%d", &x, &y) == 2) cells[{x, y}] = BoxOf(v);
        } else if (path.find(field) != std::string::npos && name == "Brick") {
            bricks.push_back(BoxOf(v));
        } else if (path.find(tray) != std::string::npos && name.rfind("Figure", 0) == 0 &&
                   path.substr(path.find(tray) + tray.size()) == name) {
            figures[name] = BoxOf(v);
        } else if (path.find(tray) != std::string::npos && name == "Brick") {
            const std::string rest = path.substr(path.find(tray) + tray.size());
            figureBricks[rest.substr(0, rest.find('/'))].push_back(BoxOf(v));
        }
    }
    if (cells.empty()) return Fail(dumpPath + ": no cells of " + game), 1;
    const double cell = cells.begin()->second.w;
    auto free = [&](int x, int y) {
        auto it = cells.find({x, y});
        if (it == cells.end()) return false;
        const double cx = it->second.x + it->second.w / 2, cy = it->second.y + it->second.h / 2;
        for (const Box& b : bricks)
            if (b.Contains(cx, cy)) return false;
        return true;
    };
    for (auto& [name, figure] : figures) {
        const std::vector<Box>& own = figureBricks[name];
        if (own.empty()) continue;
        const double scale = own.front().w / cell;
        const double fx = figure.x + figure.w / 2, fy = figure.y + figure.h / 2;
        // Offsets from the figure's centre at board scale, in dump coordinates (y down).
        std::vector<std::pair<double, double>> offsets;
        double minX = 1e30, maxY = -1e30;
        for (const Box& b : own) {
            const double ox = (b.x + b.w / 2 - fx) / scale, oy = (b.y + b.h / 2 - fy) / scale;
            offsets.push_back({ox, oy});
            minX = std::min(minX, ox);
            maxY = std::max(maxY, oy);
        }
        for (auto& [key, box] : cells) {
            bool fits = true;
            for (auto& [ox, oy] : offsets) {
                const int dx = (int)std::lround((ox - minX) / cell), dy = (int)std::lround((maxY - oy) / cell);
                fits = fits && free(key.first + dx, key.second + dy);
            }
            if (!fits) continue;
            const double tx = box.x + box.w / 2, ty = box.y + box.h / 2;
            const double px = tx - minX, py = ty + lift;
            std::ifstream in(prefix);
            std::stringstream lines;
            lines << in.rdbuf();
            std::ofstream script(scriptOut);
            script << "# Written by septet_smoke_check from a dump of the board.\n"
                   << lines.str() << "drag " << (int)fx << " " << (int)fy << " " << (int)std::lround(px) << " "
                   << (int)std::lround(py) << " 0.5\n"
                   << "wait 1.5\n"
                   << "screenshot smoke.png\n"
                   << "dump smoke.json\n";
            std::ofstream(targetOut) << (int)tx << "," << (int)ty;
            std::printf("move: %s to cell %d,%d\n", name.c_str(), key.first, key.second);
            return 0;
        }
    }
    return Fail(dumpPath + ": no figure of " + game + " fits"), 1;
}

// A game's numbered bricks on its board, each with the number its label shows and its cell, from the
// dump's views in tree order (a brick's label follows the brick).
struct NumberedCell {
    Box box;
    int number = 0;
    int x = 0, y = 0;
};

std::vector<NumberedCell> GameBricks(const nlohmann::json& dump, const std::string& game, Box* fieldOut = nullptr) {
    const std::string fieldPath = "Canvas/Main/Boards/" + game + "/Field";
    Box field{0, 0, 0, 0};
    bool haveField = false;
    std::vector<NumberedCell> out;
    std::string current;
    for (auto& v : dump["views"]) {
        const std::string path = v["path"].get<std::string>();
        if (path == fieldPath) {
            field = BoxOf(v);
            haveField = true;
        }
        if (!current.empty() && path.rfind(current + "/", 0) == 0) {
            if (v.contains("text") && out.back().number == 0) out.back().number = std::atoi(v["text"].get<std::string>().c_str());
            continue;
        }
        current.clear();
        if (v["name"] == "Brick" && path.rfind(fieldPath + "/", 0) == 0) {
            current = path;
            out.push_back({BoxOf(v), 0, 0, 0});
        }
    }
    if (!haveField || out.empty()) return {};
    // Cells from the screen's top-left origin: row 0 is the bottom row.
    for (auto& b : out) {
        b.x = (int)((b.box.x - field.x) / b.box.w + 0.5);
        b.y = (int)((field.y + field.h - (b.box.y + b.box.h)) / b.box.h + 0.5);
    }
    if (fieldOut) *fieldOut = field;
    return out;
}

const NumberedCell* CellAt(const std::vector<NumberedCell>& bricks, int x, int y) {
    for (auto& b : bricks)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}

int PlanGame(const std::string& kind, const std::string& game, const std::string& dumpPath, const std::string& scriptOut,
             const std::string& targetOut) {
    nlohmann::json dump = LoadDump(dumpPath);
    if (dump.is_null()) return Fail(dumpPath + ": not a view dump"), 1;
    Box field;
    std::vector<NumberedCell> bricks = GameBricks(dump, game, &field);
    if (bricks.empty()) return Fail(dumpPath + ": no numbered brick on the " + game + " board"), 1;
    std::ofstream script(scriptOut);
    int tx = 0, ty = 0, expected = 0;
    if (kind == "get11") {
        // A brick of a group of equal numbers with no member below it in its column: it stays where it
        // is and goes up by one.
        for (auto& b : bricks) {
            std::vector<const NumberedCell*> group{&b};
            for (size_t i = 0; i < group.size(); ++i) {
                const int dx[] = {0, 0, -1, 1}, dy[] = {1, -1, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const NumberedCell* n = CellAt(bricks, group[i]->x + dx[k], group[i]->y + dy[k]);
                    if (n && n->number == b.number && std::find(group.begin(), group.end(), n) == group.end())
                        group.push_back(n);
                }
            }
            bool below = false;
            for (const NumberedCell* g : group) below = below || (g->x == b.x && g->y < b.y);
            if (group.size() < 2 || below) continue;
            tx = (int)(b.box.x + b.box.w / 2);
            ty = (int)(b.box.y + b.box.h / 2);
            expected = b.number + 1;
            script << "tap " << tx << " " << ty << "\n";
            break;
        }
        if (!expected) return Fail(dumpPath + ": no brick with an equal neighbour"), 1;
    } else if (kind == "falling") {
        // The controlled brick is the one in the top row; it goes to a column whose bottom brick differs
        // from it and lands on that brick, merging with nothing.
        const NumberedCell* brick = nullptr;
        int top = 0;
        for (auto& b : bricks) top = std::max(top, b.y);
        for (auto& b : bricks)
            if (b.y == top && top > 1) brick = &b;
        if (!brick) return Fail(dumpPath + ": no controlled brick in the top row"), 1;
        int column = -1;
        for (auto& b : bricks)
            if (b.y == 0 && b.number != brick->number && !CellAt(bricks, b.x, 1) && b.x != brick->x &&
                (column < 0 || std::abs(b.x - brick->x) < std::abs(column - brick->x)))
                column = b.x;
        if (column < 0) return Fail(dumpPath + ": no column to land in"), 1;
        for (int i = brick->x; i < column; ++i) script << "key right\n";
        for (int i = brick->x; i > column; --i) script << "key left\n";
        script << "key down\n";
        const NumberedCell* bottom = CellAt(bricks, column, 0);
        tx = (int)(bottom->box.x + bottom->box.w / 2);
        ty = (int)(bottom->box.y - bottom->box.h / 2);
        expected = brick->number;
    } else {
        return Fail("unknown game kind " + kind), 1;
    }
    script << "wait 3\n"
           << "screenshot smoke.png\n"
           << "dump smoke.json\n";
    std::ofstream(targetOut) << tx << "," << ty << "," << expected;
    std::printf("move on %s: expect %d at %d,%d\n", game.c_str(), expected, tx, ty);
    return 0;
}

void CheckNumberAt(const nlohmann::json& dump, const std::string& game, const std::string& expectation) {
    double x = std::atof(expectation.c_str());
    size_t comma = expectation.find(',');
    double y = std::atof(expectation.substr(comma + 1).c_str());
    int n = std::atoi(expectation.substr(expectation.find(',', comma + 1) + 1).c_str());
    int found = 0;
    for (auto& b : GameBricks(dump, game))
        if (b.box.Contains(x, y)) found = b.number;
    std::printf("the brick at %.0f,%.0f shows %d (expected %d)\n", x, y, found, n);
    if (found != n) Fail("the move did not leave " + std::to_string(n) + " at " + expectation);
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
    std::vector<std::string> pngs, texts, names;
    std::string json, privateDir, brickAt, planDump, scriptOut, targetOut, figureDump, game, prefix;
    std::string planGame, gameDump, numberAt;
    double lift = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--png") pngs.push_back(value);
        else if (option == "--json") json = value;
        else if (option == "--expect-text") texts.push_back(value);
        else if (option == "--private-dir") privateDir = value;
        else if (option == "--expect-names") names.push_back(value);
        else if (option == "--expect-brick-at") brickAt = value;
        else if (option == "--plan-taps") planDump = value;
        else if (option == "--script-out") scriptOut = value;
        else if (option == "--target-out") targetOut = value;
        else if (option == "--plan-figure-drag") figureDump = value;
        else if (option == "--game") game = value;
        else if (option == "--lift") lift = std::atof(value.c_str());
        else if (option == "--prefix") prefix = value;
        else if (option == "--plan-game") planGame = value;
        else if (option == "--plan-dump") gameDump = value;
        else if (option == "--expect-number-at") numberAt = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!planDump.empty()) return PlanTaps(planDump, scriptOut, targetOut);
    if (!figureDump.empty()) return PlanFigureDrag(figureDump, game, lift, prefix, scriptOut, targetOut);
    if (!planGame.empty()) return PlanGame(planGame, game, gameDump, scriptOut, targetOut);
    for (auto& p : pngs) CheckPng(p);
    if (!json.empty()) {
        CheckJson(json, texts);
        nlohmann::json dump = LoadDump(json);
        if (!dump.is_null()) {
            for (auto& n : names) CheckNames(dump, n);
            if (!numberAt.empty()) CheckNumberAt(dump, game, numberAt);
            if (!brickAt.empty()) {
                double x = std::atof(brickAt.c_str()), y = std::atof(brickAt.substr(brickAt.find(',') + 1).c_str());
                bool there = false;
                for (auto& b : BoardBricks(dump)) there = there || b.Contains(x, y);
                std::printf("a brick stands at %s: %s\n", brickAt.c_str(), there ? "yes" : "no");
                if (!there) Fail("the tapped brick did not arrive at " + brickAt);
            }
        }
    }
    if (!privateDir.empty()) {
        CheckMode(privateDir, true, 0700);
        CheckMode(privateDir + "/settings.db", false, 0600);
    }
    return failures == 0 ? 0 : 1;
}

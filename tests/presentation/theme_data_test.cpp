// Checks the authored theme collections: every file reads, every number is readable on its brick, and
// neighbouring numbers look clearly different.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sprites.h"
#include "platform/data_files.h"
#include "framework/state/user_progress.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

namespace fs = std::filesystem;

constexpr float kMinContrast = 4.5f;  // WCAG AA for normal text
// Neighbouring brick colours: lightness and hue both differ, and the colours as a whole clearly do.
constexpr double kMinLightnessStep = 8;
constexpr double kMinHueStep = 25;  // degrees, where both colours have a hue to speak of
constexpr double kMinChromaForHue = 15;
constexpr double kMinNeighbourDelta = 25;
// Any two brick colours of one theme, neighbours or not.
constexpr double kMinPairDelta = 10;
// 2 up to 2^18: more than a long classic game reaches.
constexpr size_t kMinBrickColours = 17;

// Games whose numbers stop early need fewer: the merged game's run from 1 to 7.
size_t MinBrickColours(const fs::path& file) {
    if (file.filename() == "ThemesCollectionMerged.json") return 7;
    if (file.filename() == "ThemesCollectionRings.json") return 8;
    return kMinBrickColours;
}
// The rings game shows no numbers: eight ring colours, each with its mark, and no number pictures.
bool ShowsNoNumbers(const fs::path& file) { return file.filename() == "ThemesCollectionRings.json"; }

struct Lab {
    double l, a, b;
    double Chroma() const { return std::hypot(a, b); }
    double Hue() const { return std::atan2(b, a) * 180 / 3.14159265358979323846; }
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIE L*a*b* under D65.
Lab ToLab(const Color& c) {
    double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Delta(const Lab& p, const Lab& q) { return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b)); }

double HueStep(const Lab& p, const Lab& q) {
    double d = std::fabs(p.Hue() - q.Hue());
    return std::min(d, 360 - d);
}

bool IsDrawableSprite(const std::string& sprite) {
    static const std::set<std::string> kShapes = {"rect", "circle", "ring", "coin"};
    uint32_t glyph;
    return kShapes.count(sprite) || ParseIconSprite(sprite, glyph);
}

std::vector<fs::path> ThemeFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(DataPath("Themes")))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ThemeData, EveryGameWithThemesHasAFileAndEveryFileReads) {
    std::vector<std::string> names;
    for (const fs::path& file : ThemeFiles()) {
        names.push_back(file.filename().string());
        EXPECT_NO_THROW(LoadThemesCollectionFile(file.string())) << file;
    }
    for (const char* game : {"Classic", "Hexagonal", "Get11", "1010", "Merged", "Make10", "Rings", "Bricks"})
        EXPECT_NE(std::find(names.begin(), names.end(), "ThemesCollection" + std::string(game) + ".json"), names.end())
            << game;
}

TEST(ThemeData, CollectionsOfferFreeAndPricedThemes) {
    for (const fs::path& file : ThemeFiles()) {
        ThemesCollection collection = LoadThemesCollectionFile(file.string());
        SCOPED_TRACE(file.filename().string());
        ASSERT_GE(collection.themes.size(), 4u);
        int freeThemes = 0, coinThemes = 0, videoThemes = 0, pictureThemes = 0;
        for (const ThemePreset& theme : collection.themes) {
            if (theme.IsFree())
                ++freeThemes;
            else if (theme.price.type == PriceType::Coins)
                ++coinThemes;
            else
                ++videoThemes;
            if (theme.label.labelType == LabelType::Sprite) ++pictureThemes;
        }
        EXPECT_TRUE(collection.themes[0].IsFree());
        EXPECT_GE(freeThemes, 2);
        EXPECT_GE(coinThemes, 1);
        EXPECT_GE(videoThemes, 1);
        if (!ShowsNoNumbers(file)) {
            EXPECT_GE(pictureThemes, 1);
        }
        // The first theme is light, the second dark: their backgrounds tell.
        EXPECT_GT(collection.themes[0].backgroundColor.RelativeLuminance(), 0.7f);
        EXPECT_LT(collection.themes[1].backgroundColor.RelativeLuminance(), 0.05f);
    }
}

// The controller finds each game's collection by the game id alone.
TEST(ThemeData, TheControllerLoadsEachGamesOwnCollection) {
    testing::TestWorld tw;
    UserProgress::Current().SetCurrentGameId("Classic");
    EXPECT_EQ(ThemeController::Instance().CurrentTheme().name, "ClassicLight");
    UserProgress::Current().SetCurrentGameId("Hexagonal");
    EXPECT_EQ(ThemeController::Instance().CurrentTheme().name, "HexLight");
}

// Theme names are purchase items, shared by every game's collection: two games must not share a priced
// theme, or buying it in one would unlock it in the other.
TEST(ThemeData, PricedThemeNamesAreUniqueAcrossGames) {
    std::set<std::string> seen;
    for (const fs::path& file : ThemeFiles()) {
        for (const ThemePreset& theme : LoadThemesCollectionFile(file.string()).themes) {
            if (!theme.IsFree()) {
                EXPECT_TRUE(seen.insert(theme.name).second) << theme.name << " in " << file;
            }
        }
    }
}

TEST(ThemeData, NumbersAreReadableOnEveryBrickAndTextOnTheBackground) {
    for (const fs::path& file : ThemeFiles()) {
        for (const ThemePreset& theme : LoadThemesCollectionFile(file.string()).themes) {
            SCOPED_TRACE(file.filename().string() + " " + theme.name);
            EXPECT_GE(theme.spriteColors.size(), MinBrickColours(file));
            size_t count = std::max(theme.spriteColors.size(), theme.labelColors.size());
            for (int i = 0; i < (int)count; ++i)
                EXPECT_GE(Color::ContrastRatio(theme.LabelColor(i), theme.SpriteColor(i)), kMinContrast)
                    << "index " << i << ": " << theme.LabelColor(i).ToHex() << " on " << theme.SpriteColor(i).ToHex();
            EXPECT_GE(Color::ContrastRatio(theme.text, theme.backgroundColor), kMinContrast);
            for (const Color& c : theme.spriteColors) EXPECT_EQ(c.a, 1.0f) << c.ToHex();
        }
    }
}

TEST(ThemeData, NeighbouringBrickColoursDifferInHueAndLightness) {
    for (const fs::path& file : ThemeFiles()) {
        for (const ThemePreset& theme : LoadThemesCollectionFile(file.string()).themes) {
            SCOPED_TRACE(file.filename().string() + " " + theme.name);
            std::vector<Lab> labs;
            for (const Color& c : theme.spriteColors) labs.push_back(ToLab(c));
            for (size_t i = 1; i < labs.size(); ++i) {
                const Lab &p = labs[i - 1], &q = labs[i];
                EXPECT_GE(std::fabs(p.l - q.l), kMinLightnessStep) << "indexes " << i - 1 << " and " << i;
                EXPECT_GE(Delta(p, q), kMinNeighbourDelta) << "indexes " << i - 1 << " and " << i;
                if (p.Chroma() >= kMinChromaForHue && q.Chroma() >= kMinChromaForHue) {
                    EXPECT_GE(HueStep(p, q), kMinHueStep) << "indexes " << i - 1 << " and " << i;
                }
            }
            for (size_t i = 0; i < labs.size(); ++i)
                for (size_t j = i + 1; j < labs.size(); ++j)
                    EXPECT_GE(Delta(labs[i], labs[j]), kMinPairDelta) << "indexes " << i << " and " << j;
        }
    }
}

TEST(ThemeData, PictureNumbersAreDrawableAndDistinct) {
    for (const fs::path& file : ThemeFiles()) {
        for (const ThemePreset& theme : LoadThemesCollectionFile(file.string()).themes) {
            if (theme.label.labelType != LabelType::Sprite) continue;
            SCOPED_TRACE(file.filename().string() + " " + theme.name);
            const auto& sprites = theme.label.collection.sprites;
            EXPECT_GE(sprites.size(), MinBrickColours(file));
            for (const std::string& s : sprites) EXPECT_TRUE(IsDrawableSprite(s)) << s;
            EXPECT_EQ(std::set<std::string>(sprites.begin(), sprites.end()).size(), sprites.size());
        }
    }
}

// A neighbour test that passed a flat palette would be worthless.
TEST(ThemeData, TheNeighbourMeasureRejectsLookalikes) {
    Lab p = ToLab(Color(0.93f, 0.89f, 0.85f)), q = ToLab(Color(0.93f, 0.88f, 0.78f));
    EXPECT_LT(std::fabs(p.l - q.l), kMinLightnessStep);
    EXPECT_LT(Delta(p, q), kMinNeighbourDelta);
    Lab red = ToLab(Color(1, 0, 0)), white = ToLab(Color::White());
    EXPECT_NEAR(red.l, 53.2, 0.2);
    EXPECT_NEAR(white.l, 100, 0.1);
    EXPECT_NEAR(white.Chroma(), 0, 0.1);
}

}  // namespace
}  // namespace septet

/*
 * Validates the rings board's settings and copies them onto the controller, with MakeGameEntry
 * tying the two to "RingsBoard". Check throws at the first broken rule, while Apply tests nothing
 * itself and relies on values that have passed.
 */
#include "games/rings/rings_entry.h"

#include <set>
#include <stdexcept>

#include "games/rings/game_controller_rings.h"
#include "platform/sprites.h"

namespace septet {

void RingsSettings::Check() const {
    if (bricksCount.x != 3 || bricksCount.y != 3) throw std::invalid_argument("board: the rings board must be 3 by 3");
    // Indices start at 0, so 64 colours use 0 to 63, the highest storable index. Testing this
    // range early also keeps a negative count from turning into a huge size_t in the comparisons
    // below.
    if (colorsCount < 2 || colorsCount > GameStateRings::kMaxStoredColor + 1)
        throw std::invalid_argument("board: colorsCount must be between 2 and 64");
    if (startColorsCount < 2 || startColorsCount > colorsCount)
        throw std::invalid_argument("board: startColorsCount must be between 2 and colorsCount");
    if (colorsProbabilities.size() < (size_t)colorsCount)
        throw std::invalid_argument("board: colorsProbabilities needs an entry for each of the colorsCount colours");
    // Written as a negated comparison so that NaN is refused too.
    for (float p : colorsProbabilities)
        if (!(p > 0)) throw std::invalid_argument("board: every entry of colorsProbabilities must be above 0");
    // Thresholds must rise strictly: {0, 50, 200} passes and {0, 50, 50} throws. An empty list
    // passes and leaves the colour count at its start value.
    for (size_t i = 0; i < scoresForUpgrade.size(); ++i)
        if (scoresForUpgrade[i] < 0 || (i > 0 && scoresForUpgrade[i] <= scoresForUpgrade[i - 1]))
            throw std::invalid_argument("board: scoresForUpgrade must rise from 0 or more");
    // Every colour in play needs a mark of its own, so it never rests on colour alone.
    if (ringMarks.size() < (size_t)colorsCount)
        throw std::invalid_argument("board: ringMarks needs a mark for each of the colorsCount colours");
    // Marks beyond colorsCount are tested as well, so a spare entry can still fail the check.
    std::set<std::string> seen;
    for (const std::string& mark : ringMarks) {
        uint32_t glyph = 0;
        if (!ParseIconSprite(mark, glyph)) throw std::invalid_argument("board: ring mark \"" + mark + "\" is not an icon");
        if (!seen.insert(mark).second) throw std::invalid_argument("board: ring mark \"" + mark + "\" is used twice");
    }
}

namespace {
void Apply(GameController_Rings& board, const RingsSettings& s) {
    board.startColorsCount = s.startColorsCount;
    board.colorsCount = s.colorsCount;
    board.scoresForUpgrade = s.scoresForUpgrade;
    board.colorsProbabilities = s.colorsProbabilities;
    board.ringMarks = s.ringMarks;
}
}  // namespace

GameEntry RingsGameEntry() { return MakeGameEntry<GameController_Rings, RingsSettings>("RingsBoard", Apply); }

}  // namespace septet

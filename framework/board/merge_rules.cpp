/*
 * Works out a whole merge on plain numbers, without touching bricks. Each pass of Merge collapses
 * the groups found at its list of cells, grows the survivors, applies the optional hooks and, when
 * continuous, hands the cells it touched to the next pass. The caller's field ends as the final
 * board, and the returned chain records each pass.
 */
#include "framework/board/merge_rules.h"

#include "framework/board/wave_algorithm.h"

namespace septet {

std::vector<Coords> MergeRules::GroupAt(const NumberField& field, Coords cell) const {
    // Without the zero test, neighbouring empty cells would count as a group of equal numbers.
    if (!field.Contains(cell) || field[cell] == 0) return {};
    const int number = field[cell];
    return WaveAlgorithm::GetArea(field, cell, adjacent, [number](int n) { return n == number; });
}

MergeChain MergeRules::Merge(NumberField& field, std::vector<Coords> cells, bool continuous, Random& random) const {
    MergeChain chain;
    while (!cells.empty()) {
        MergeStep step;
        std::vector<Coords> covered;
        for (Coords c : cells) {
            std::vector<Coords> area = GroupAt(field, c);
            if ((int)area.size() < bricksToMerge) continue;
            MergeGroup group;
            group.target = c;
            group.number = field[c];
            const int number = group.number;
            auto same = [number](int n) { return n == number; };
            for (Coords a : area) {
                if (a == c) continue;
                group.paths.push_back(WaveAlgorithm::GetPath(field, a, c, adjacent, same));
            }
            for (Coords a : area)
                if (a != c) field[a] = 0;
            // By default, extra bricks add nothing: with bricksToMerge 4, four or six bricks of 2
            // both make 8.
            group.newNumber = mergedNumber ? mergedNumber(number, (int)area.size())
                                           : SaturatingMul(number, bricksToMerge);
            covered.insert(covered.end(), area.begin(), area.end());
            step.groups.push_back(std::move(group));
        }
        // With bricksToMerge of 2 or more, a pass that gets beyond this has removed a brick, so a
        // continuous chain ends as long as the hooks add none.
        if (step.groups.empty()) break;
        // Survivors grow once the whole pass has been taken, so a later cell of the same pass still sees
        // the old number here, as the bricks on screen do until they have converged.
        for (MergeGroup& group : step.groups) {
            field[group.target] = group.newNumber;
            chain.score = SaturatingAdd(chain.score, group.newNumber);
            // Drawn even at probability 0, so the number of draws does not depend on the coin
            // setting.
            group.coin = random.Range(0.0f, 1.0f) < coinProbability;
            chain.coins += group.coin ? 1 : 0;
        }
        if (destroys) {
            for (MergeGroup& group : step.groups) {
                for (Coords d : destroys(group.target, group.newNumber)) {
                    // A cell named by two survivors is reported by the first only, as it is
                    // already 0 for the second.
                    if (!field.Contains(d) || field[d] == 0) continue;
                    field[d] = 0;
                    group.destroyed.push_back(d);
                }
            }
        }
        if (normalize) step.falls = normalize(field);
        for (const GravityMove& m : step.falls) covered.push_back(m.to);
        chain.steps.push_back(std::move(step));
        if (!continuous) break;
        cells = std::move(covered);
    }
    return chain;
}

}  // namespace septet

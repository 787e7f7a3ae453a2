// A last-chance rule as a game preset would author it.
#pragma once

#include "framework/lastchance/last_chance.h"

namespace septet {

inline LastChance Rule(LastChanceType type, int maxNumber = 4, int linesCount = 1) {
    LastChance rule;
    rule.lastChanceType = type;
    rule.maxNumber = maxNumber;
    rule.linesCount = linesCount;
    return rule;
}

}  // namespace septet

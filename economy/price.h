// What an item costs: a number of coins, or a number of rewarded videos to watch.
#pragma once

#include "platform/json_record.h"

namespace septet {

enum class PriceType { Coins = 0, Ads = 1 };

struct Price : JsonRecord {
    Price() = default;
    Price(PriceType type, int value) : type(type), value(value) {}

    PriceType type = PriceType::Coins;
    int value = 0;  // coins, or videos; 0 is free

    bool operator==(const Price& o) const { return type == o.type && value == o.value; }
    bool operator!=(const Price& o) const { return !(*this == o); }

    void Members(JsonMembers& m) override {
        m("type", type);
        m("value", value);
    }
};

}  // namespace septet

// Shows what is still due for an item: its coin price, or the videos left to watch.
#pragma once

#include <string>

#include "economy/price.h"
#include "platform/object.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// Follows the progress record, so the count of videos left drops as they are watched. Its views are set
// by whoever builds it (a template or BuildPriceLabel).
class PriceLabel : public Behaviour {
public:
    Ref<Text> priceText;
    Ref<View> coinIcon;  // shown for a coin price
    Ref<View> adsIcon;   // shown for a video price

    const std::string& Item() const { return item_; }
    const Price& GetPrice() const { return price_; }

    void SetPrice(const std::string& item, const Price& price);
    void UpdatePrice();

protected:
    void Awake() override;

private:
    std::string item_;
    Price price_;
};

// A label with the standard look: a 72 px icon (a coin, or a video glyph) left of the price in 72 px
// digits, 360 × 120, under a view of the given name (children CoinIcon, AdsIcon, PriceText).
PriceLabel* BuildPriceLabel(View& parent, const std::string& name = "PriceLabel");

}  // namespace septet

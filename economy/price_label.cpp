/*
 * Writes the price less the videos already counted for the item, and picks the icon by price type.
 * UpdatePrice does all of this from the stored item and price; it runs on each progress update, on
 * SetPrice and once when the standard label is built.
 */
#include "economy/price_label.h"

#include <algorithm>

#include "framework/state/user_progress.h"
#include "platform/sprites.h"

namespace septet {

void PriceLabel::Awake() {
    Listen(UserProgress::Current().ProgressUpdate, [this] { UpdatePrice(); });
}

void PriceLabel::SetPrice(const std::string& item, const Price& price) {
    item_ = item;
    price_ = price;
    UpdatePrice();
}

void PriceLabel::UpdatePrice() {
    // Never below 0: a price lowered under the videos already watched is simply paid.
    int due = std::max(0, price_.value - UserProgress::Current().GetItemPurchaseProgress(item_));
    // Views that were not set are skipped. With a price of 5 and 2 videos counted the text is 3;
    // with 6 counted it is 0.
    if (priceText) priceText->text = std::to_string(due);
    if (coinIcon) coinIcon->SetActive(price_.type == PriceType::Coins);
    if (adsIcon) adsIcon->SetActive(price_.type == PriceType::Ads);
}

PriceLabel* BuildPriceLabel(View& parent, const std::string& name) {
    View* row = parent.AddChild(name);
    row->sizeDelta = {360, 120};
    // Both icons take the same place, which works because UpdatePrice leaves only one of them
    // active.
    auto makeIcon = [&](const char* iconName) {
        View* v = row->AddChild(iconName);
        v->anchorMin = v->anchorMax = {0, 0.5f};
        v->pivot = {0, 0.5f};
        v->anchoredPosition = {24, 0};
        v->sizeDelta = {72, 72};
        auto* img = v->Add<Image>();
        img->raycastTarget = false;
        return std::make_pair(v, img);
    };
    auto [coin, coinImage] = makeIcon("CoinIcon");
    coinImage->sprite = "coin";
    coinImage->color = Color{1.0f, 0.76f, 0.15f, 1};
    auto [ads, adsImage] = makeIcon("AdsIcon");
    adsImage->sprite = IconSprite(icons::kVideo);
    adsImage->color = Color::White();
    View* textView = row->AddChild("PriceText");
    textView->anchorMin = {0, 0};
    textView->anchorMax = {1, 1};
    textView->pivot = {0, 0.5f};
    textView->anchoredPosition = {120, 0};
    // Stretched across the row less 144, the text is 360 - 144 = 216 wide and runs from 120 to
    // 336, leaving the same margin of 24 as the icon has on the left.
    textView->sizeDelta = {-144, 0};
    auto* text = textView->Add<Text>();
    text->fontSize = 72;
    text->alignment = TextAlign::Left;
    text->color = Color::White();

    auto* label = row->Add<PriceLabel>();
    label->priceText = text;
    label->coinIcon = coin;
    label->adsIcon = ads;
    // The views were set after the component was added, so the label is filled here. Until
    // SetPrice is called it holds the default price, 0 coins.
    label->UpdatePrice();
    return label;
}

}  // namespace septet

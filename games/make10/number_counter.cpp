/*
 * Keeps a counter's two labels on the same text and shows one look at a time.
 */
#include "games/make10/number_counter.h"

#include <string>

namespace septet {

void NumberCounter::Awake() {
    if (label) label->text = "0";
    if (highlightedLabel) highlightedLabel->text = "0";
    Show(false);
}

void NumberCounter::Show(bool highlighted) {
    if (label) label->view().SetActive(!highlighted);
    // Without a badge view, the highlighted label's own view is switched instead.
    View* badge = highlightedView ? highlightedView : (highlightedLabel ? &highlightedLabel->view() : nullptr);
    if (badge) badge->SetActive(highlighted);
}

void NumberCounter::UpdateValue(int value, int maxValue) {
    if (value == value_) return;
    value_ = value;
    const std::string text = std::to_string(value);
    if (label) label->text = text;
    if (highlightedLabel) highlightedLabel->text = text;
    if (animation) animation->SetTrigger(kOn);
    // Strictly above: with a target of 10, 10 keeps the plain look and 11 highlights.
    Show(value > maxValue);
}

}  // namespace septet

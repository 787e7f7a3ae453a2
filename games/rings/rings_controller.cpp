/*
 * Keeps a cell's three colour indices in ringStates and paints the three Ring views from them. A
 * merge writes slots and repaints the whole cell; merging a whole set then looks for three of one
 * colour, raising MergeColor before the clear animation. Clearing empties the slots first and lets
 * the picture follow after kClearDelay, so a slot can take a new ring while the old one is still
 * fading. NextRingController wraps one such cell for dragging, and its SetState does nothing until
 * Init has built that cell.
 */
#include "games/rings/rings_controller.h"

#include <stdexcept>

#include "platform/world.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

// ---- Ring ----

void Ring::Awake() {
    if (!image) image = view().Get<Image>();
    animator_ = view().Get<Animator>();
}

void Ring::SetColor(Color color) {
    if (image) image->color = color;
    if (animator_) animator_->SetTrigger(kColorTrigger);
}

void Ring::SetMark(const std::string& sprite, Color color) {
    if (!mark) return;
    mark->sprite = sprite;
    mark->color = color;
    mark->view().SetActive(!sprite.empty());
}

void Ring::Clear() {
    if (image) image->color = Color(0, 0, 0, 0);
    if (mark) mark->view().SetActive(false);
}

void Ring::Fade() {
    if (animator_) animator_->SetTrigger(kFadeTrigger);
}

// ---- RingsController ----

void RingsController::Awake() {
    NumberedBrick::Awake();
    if (outline) outline->SetActive(false);
}

// Values that are absent count as empty and those past the third are ignored, so {3} tests the big
// slot alone.
bool RingsController::CanMerge(const std::vector<int>& values) const {
    RingSlots slots = ring_slots::kNone;
    for (size_t i = 0; i < values.size() && i < 3; ++i) slots[i] = values[i];
    return CanMerge(slots);
}

// Overwrites occupied slots without asking, so callers must check CanMerge first. Merging {-1, 2,
// -1} into {5, -1, -1} gives {5, 2, -1}.
void RingsController::Merge(const std::vector<int>& values) {
    for (size_t i = 0; i < values.size() && i < 3; ++i)
        if (values[i] != emptyColor) ringStates[i] = values[i];
    UpdateColors(ThemeController::Instance().CurrentTheme());
    CheckForOneColor();
}

// Runs no one-colour check, so building a set ring by ring never raises MergeColor.
void RingsController::Merge(int index, int value) {
    if (index < 0 || index >= 3 || ringStates[(size_t)index] != emptyColor) return;
    ringStates[(size_t)index] = value;
    UpdateColors(ThemeController::Instance().CurrentTheme());
}

void RingsController::CheckForOneColor() {
    const int color = ring_slots::OneColor(ringStates);
    if (color == emptyColor) return;
    // A MergeColor handler may destroy this cell; the Ref shows whether it still exists before
    // Animate touches its members.
    Ref<RingsController> self(this);
    MergeColor.Raise(color);
    if (self) Animate(color);
}

void RingsController::Animate(int color) {
    const ThemePreset& theme = ThemeController::Instance().CurrentTheme();
    CheckColor(color);
    if (animatedImage) animatedImage->color = theme.spriteColors[(size_t)color];
    if (clearAnimator) clearAnimator->SetTrigger(kClearTrigger);
}

void RingsController::Clear() {
    // ClearColors empties all slots of a colour before its first wait, so a repeated colour starts
    // one sequence. With {4, 4, 2}, slot 0 clears both 4s, slot 1 is then skipped, and slot 2
    // clears the 2.
    for (size_t i = 0; i < 3; ++i)
        if (ringStates[i] != emptyColor) Clear(ringStates[i]);
}

void RingsController::Clear(int color) {
    CheckColor(color);  // fails here, in the caller, rather than inside the sequence
    StartSequence(ClearColors(color));
}

Sequence RingsController::ClearColors(int color) {
    CheckColor(color);
    // Once the states are emptied they no longer tell which slots held the colour, so the indices
    // are kept for the fade after the wait.
    std::vector<size_t> cleared;
    for (size_t i = 0; i < 3; ++i)
        if (ringStates[i] == color) {
            ringStates[i] = emptyColor;
            cleared.push_back(i);
        }
    co_await WaitSeconds{kClearDelay};
    Animate(color);
    const std::vector<Ring*> rings = Rings();
    // A slot that took a new ring meanwhile keeps it on screen.
    for (size_t i : cleared)
        if (rings[i] && ringStates[i] == emptyColor) rings[i]->Fade();
}

void RingsController::Highlight(bool value) {
    if (outline) outline->SetActive(value);
}

void RingsController::CheckColor(int color) const {
    if (color < 0) throw std::invalid_argument(kNotEnoughColors);
    if ((size_t)color >= ThemeController::Instance().CurrentTheme().spriteColors.size())
        throw std::invalid_argument(kNotEnoughColors);
}

void RingsController::UpdateColors(const ThemePreset& theme) {
    const std::vector<Ring*> rings = Rings();
    // All rings are blanked first because the loop below skips empty slots and would leave their
    // old picture standing.
    for (Ring* ring : rings)
        if (ring) ring->Clear();
    for (size_t i = 0; i < 3; ++i) {
        const int k = ringStates[i];
        if (k < 0) continue;
        // Tested before the null check on the ring, so a theme with too few colours is reported
        // even when that ring view is absent. With 8 colours, index 7 passes and 8 throws.
        if ((size_t)k >= theme.spriteColors.size()) throw std::invalid_argument(kNotEnoughColors);
        if (!rings[i]) continue;
        rings[i]->SetColor(theme.spriteColors[(size_t)k]);
        const std::string mark = marks && (size_t)k < marks->size() ? (*marks)[(size_t)k] : std::string();
        rings[i]->SetMark(mark, theme.LabelColor(k));
    }
}

// ---- NextRingController ----

void NextRingController::Init(const std::string& cellTemplate) {
    View* v = world().Instantiate(cellTemplate, &view());
    ringsController = v ? v->Get<RingsController>() : nullptr;
    if (!ringsController) throw std::invalid_argument("Ring cell template \"" + cellTemplate + "\" has no RingsController");
    v->anchorMin = v->anchorMax = {0.5f, 0.5f};
    v->anchoredPosition = {0, 0};
    v->sizeDelta = view().sizeDelta;
    // The control takes the pointer, not the cell inside it.
    std::vector<Graphic*> graphics;
    v->GetInChildren(graphics);
    for (Graphic* g : graphics) g->raycastTarget = false;
    // The draggable piece gets its brick list replaced by this single cell.
    bricks = {Ref<Brick>(ringsController)};
}

void NextRingController::SetState(int index, int value) {
    if (ringsController) ringsController->Merge(index, value);
}

void NextRingController::Clear() { world().Destroy(&view()); }

}  // namespace septet

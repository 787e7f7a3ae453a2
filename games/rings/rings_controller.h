// The rings game's views: Ring, one coloured ring with its mark; RingsController, a board cell with its
// three ring slots (also the cell that shows the set on offer); NextRingController, the draggable set.
//
// Every colour index also has its own mark, a small symbol drawn on the ring in the theme's label colour
// for that index, so colours that look alike to a colour-blind player still read apart.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/board/brick.h"
#include "framework/kit/draggable_piece.h"
#include "games/rings/rings_rules.h"
#include "platform/animator.h"
#include "platform/event.h"
#include "platform/sequence.h"
#include "platform/widgets.h"

namespace septet {

class ThemePreset;

// One ring: its image, its mark and its own animator ("Fade", "SetColor").
class Ring : public Behaviour {
public:
    static constexpr const char* kFadeTrigger = "Fade";
    static constexpr const char* kColorTrigger = "SetColor";

    Image* image = nullptr;  // the ring itself; taken from the view when absent
    Image* mark = nullptr;   // the colour's symbol on the ring; may be absent

    // Takes the colour (and the mark) and fires "SetColor".
    void SetColor(Color color);
    void SetMark(const std::string& sprite, Color color);
    // Transparent, mark hidden; no trigger.
    void Clear();
    // Fires "Fade": the ring fades out where it stands.
    void Fade();

protected:
    void Awake() override;

private:
    Animator* animator_ = nullptr;
};

class RingsController : public NumberedBrick {
public:
    static constexpr int emptyColor = ring_slots::kEmpty;
    static constexpr float kClearDelay = 0.25f;
    static constexpr const char* kClearTrigger = "Clear";
    static constexpr const char* kNotEnoughColors = "Current theme has not enough ring colors";

    // Raised when the cell becomes full with three rings of one colour.
    Event<int> MergeColor;

    // Editor settings.
    Ring* bigRing = nullptr;
    Ring* middleRing = nullptr;
    Ring* smallRing = nullptr;
    View* outline = nullptr;          // shown while the cell can take the set being held
    Image* animatedImage = nullptr;   // takes a cleared colour before the clear animation
    Animator* clearAnimator = nullptr;  // plays "Clear"
    // The mark of each colour index; the board sets it. No marks when empty.
    const std::vector<std::string>* marks = nullptr;

    // [big, middle, small].
    std::vector<Ring*> Rings() const { return {bigRing, middleRing, smallRing}; }
    Vec3 Position() const { return view().position(); }
    const RingSlots& States() const { return ringStates; }

    bool IsFull() const { return ring_slots::IsFull(ringStates); }
    bool IsEmpty() const { return ring_slots::IsEmpty(ringStates); }
    int FreeStates() const { return ring_slots::FreeStates(ringStates); }
    std::vector<int> GetColors() const { return ring_slots::Colors(ringStates); }
    bool CanMerge(const RingSlots& values) const { return ring_slots::CanMerge(ringStates, values); }
    bool CanMerge(const std::vector<int>& values) const;

    // A whole set (or a stored cell): every value that is not -1 takes its slot; repaint; then the
    // three-of-a-kind check.
    void Merge(const std::vector<int>& values);
    void Merge(const RingSlots& values) { Merge(std::vector<int>(values.begin(), values.end())); }
    // One ring into an empty slot (building the set on offer); an occupied slot is left alone.
    void Merge(int index, int value);

    // Every ring of the cell: one clearing per colour it holds.
    void Clear();
    // The rings of one colour, whether or not the cell holds it: the slots empty at once and the clear
    // animation plays kClearDelay later.
    void Clear(int color);
    Sequence ClearColors(int color);

    void Highlight(bool value);
    void CheckForOneColor();
    void Animate(int color);

    // Each ring in its colour from the theme, with its mark; throws std::invalid_argument with
    // kNotEnoughColors for a colour the theme has no entry for.
    void UpdateColors(const ThemePreset& theme) override;

protected:
    void Awake() override;

private:
    void CheckColor(int color) const;
    RingSlots ringStates = ring_slots::kNone;
};

// The set on offer: the kit's draggable piece holding one ring cell, kept at its home scale.
class NextRingController : public DraggablePiece {
public:
    NextRingController() { boardScaleWhileHeld = false; }

    RingsController* ringsController = nullptr;

    // Builds the cell that shows the set from the cell template, centred in the control.
    void Init(const std::string& cellTemplate);
    void SetState(int index, int value);
    RingSlots State() const { return ringsController ? ringsController->States() : ring_slots::kNone; }
    // Destroys the control's view, and the set with it.
    void Clear();
};

}  // namespace septet

// The animation clips of the content, by trigger name. Every brick clip fits in 0.25 s, because the
// game's completions follow 0.25 s after the trigger and never wait for the clip.
#pragma once

#include "platform/animator.h"

namespace septet::content {

// "Land", "Merge", "Blink", "Default", "Destroy".
const ClipSet& BrickClips();
// "Play": the shake of a cell a brick cannot reach.
const ClipSet& WarningClips();
// "Big", "Middle", "Small": the board's display sizes.
const ClipSet& BoardSizeClips();
// "On": a page dot or a badge pops.
const ClipSet& PopClips();
// "Fade": fades a view out.
const ClipSet& FadeClips();

}  // namespace septet::content

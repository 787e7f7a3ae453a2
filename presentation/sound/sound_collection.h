// A board's effects by id.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/view.h"
#include "presentation/sound/play_sfx.h"
#include "presentation/sound/sound_id.h"

namespace septet {

struct SoundItem {
    SoundId soundId = SoundId::Click;
    Ref<PlaySfx> source;
};

class SoundCollection : public Behaviour {
public:
    std::vector<SoundItem> collection;

    // The source of the first item with the id; null when there is none (or it was destroyed).
    PlaySfx* GetSfx(SoundId id) const;
    // GetSfx(id)->Play(); an id the collection lacks logs an error and plays nothing.
    void Play(SoundId id);

    // Builds the standard set under parent: a "Sounds" view with one PlaySfx child per id, each on its
    // synthesised clip with a small pitch spread, none playing on awake. Registers the clips if needed.
    static SoundCollection* CreateDefault(View& parent);
};

}  // namespace septet

/*
 * Keeps one PlaySfx per effect and plays them by id. CreateDefault registers the clips, builds one
 * child view per setting and records each PlaySfx in the collection; Play then finds it through
 * GetSfx. Id, clip and child view are tied together by SoundClipName, so a clip must be registered
 * under that same name.
 */
#include "presentation/sound/sound_collection.h"

#include <string>

#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_clips.h"

namespace septet {

PlaySfx* SoundCollection::GetSfx(SoundId id) const {
    for (const SoundItem& item : collection)
        if (item.soundId == id) return item.source.get();
    return nullptr;
}

void SoundCollection::Play(SoundId id) {
    if (PlaySfx* sfx = GetSfx(id)) {
        sfx->Play();
        return;
    }
    Log::Error(std::string("No sound for ") + SoundClipName(id) + " in the sound collection of " + view().Path());
}

SoundCollection* SoundCollection::CreateDefault(View& parent) {
    // Clip names the audio service already holds are skipped, so building a set for another board
    // registers nothing twice.
    RegisterSoundClips(parent.world().audio());
    struct Setting {
        SoundId id;
        float minPitch, maxPitch, volume;
    };
    // Landings and destructions come in runs; a little spread keeps a run from sounding mechanical.
    static const Setting kSettings[] = {{SoundId::Click, 1, 1, 0.6f},
                                        {SoundId::Landing, 0.92f, 1.08f, 0.8f},
                                        {SoundId::Merging, 1, 1, 0.8f},
                                        {SoundId::Destroying, 0.9f, 1.1f, 0.8f}};
    View* sounds = parent.AddChild("Sounds");
    auto* result = sounds->Add<SoundCollection>();
    for (const Setting& s : kSettings) {
        View* holder = sounds->AddChild(SoundClipName(s.id));
        // Inactive until set up, or the new PlaySfx would play on its own at once.
        holder->SetActive(false);
        auto* sfx = holder->Add<PlaySfx>();
        // The clip is given by name, matching the maker registered above, so no samples are
        // handled here.
        sfx->clip = SoundClipName(s.id);
        sfx->minPitch = s.minPitch;
        sfx->maxPitch = s.maxPitch;
        sfx->volume = s.volume;
        sfx->playOnAwake = false;
        holder->SetActive(true);
        result->collection.push_back({s.id, sfx});
    }
    return result;
}

}  // namespace septet

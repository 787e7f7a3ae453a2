/*
 * Fills in the record the desktop program runs from: a name, the main screen, the calls that
 * register and save content, and a key list rebuilt entry by entry.
 */
#include "backends/sdl/septet_content.h"

#include "app/content/content.h"
#include "app/content/key_list.h"
#include "app/content/lifecycle.h"

namespace septet {

ProgramContent SeptetContent() {
    ProgramContent content;
    content.name = "septet";
    content.registerContent = [](World& world) { RegisterContent(world); };
    content.mainScreen = kMainScreen;
    content.saveAll = [](World& world) { SaveAll(world); };
    for (const content::KeyUse& use : content::PlayKeys()) content.playKeys.push_back({use.keys, use.action});
    return content;
}

}  // namespace septet

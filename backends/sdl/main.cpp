// The desktop program: the application's content in a window, or headless for smoke tests.
#include "app/content/content.h"
#include "app/content/key_list.h"
#include "app/content/lifecycle.h"
#include "backends/sdl/program.h"

int main(int argc, char** argv) {
    septet::ProgramContent content;
    content.name = "septet";
    content.registerContent = [](septet::World& world) { septet::RegisterContent(world); };
    content.mainScreen = septet::kMainScreen;
    content.saveAll = [](septet::World& world) { septet::SaveAll(world); };
    for (const septet::content::KeyUse& use : septet::content::PlayKeys()) content.playKeys.push_back({use.keys, use.action});
    return septet::RunProgram(argc, argv, content);
}

// The web program: the application's content in the page's canvas.
#include "app/content/content.h"
#include "app/content/lifecycle.h"
#include "backends/web/web_program.h"

int main() {
    septet::WebContent content;
    content.registerContent = [](septet::World& world) { septet::RegisterContent(world); };
    content.mainScreen = septet::kMainScreen;
    content.saveAll = [](septet::World& world) { septet::SaveAll(world); };
    // The frame loop runs on the browser's animation frames after main returns.
    return septet::WebProgram::Start(content) ? 0 : 1;
}

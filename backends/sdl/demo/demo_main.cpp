// The desktop program with the backend's own demo screen in place of the application's content.
#include "backends/sdl/demo/demo_content.h"
#include "backends/sdl/sdl_video.h"

int main(int argc, char** argv) {
    septet::ProgramContent content;
    content.name = "septet_backend_demo";
    content.registerContent = [](septet::World& world) { septet::RegisterDemoContent(world); };
    content.mainScreen = septet::kDemoScreen;
    std::unique_ptr<septet::ProgramVideo> video = septet::MakeSdlVideo();
    return septet::RunProgram(argc, argv, content, video.get());
}

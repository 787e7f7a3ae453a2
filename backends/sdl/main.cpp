// The desktop program: the application's content in a window, or headless for smoke tests. The
// executable links no SDL, so a headless run loads none of it (its libraries were most of such a
// run's start); a window or a screenshot loads the video module, a complete program of its own.
#include "backends/sdl/septet_content.h"
#include "backends/sdl/video_module.h"

int main(int argc, char** argv) {
    septet::ProgramContent content = septet::SeptetContent();
    int status = septet::RunProgram(argc, argv, content, nullptr);
    if (status != septet::kNeedsVideo) return status;
    return septet::RunVideoModule(argc, argv, content.name);
}

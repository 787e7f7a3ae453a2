// The video module's entry: the whole program, with SDL for the window, screenshots and sound.
#include "backends/sdl/sdl_video.h"
#include "backends/sdl/septet_content.h"
#include "backends/sdl/video_module.h"

#ifndef SEPTET_VERSION
#define SEPTET_VERSION "0.0.0"
#endif

extern "C" {

__attribute__((visibility("default"))) extern const char septet_video_version[] = SEPTET_VERSION;

__attribute__((visibility("default"))) int septet_video_main(int argc, char** argv) {
    septet::ProgramContent content = septet::SeptetContent();
    std::unique_ptr<septet::ProgramVideo> video = septet::MakeSdlVideo();
    return septet::RunProgram(argc, argv, content, video.get());
}

}

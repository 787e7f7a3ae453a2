// Runs numbered jobs side by side on a few threads made for the call and joined before it returns:
// for the heavy one-off work of a screenshot, which then leaves no thread behind.
#pragma once

#include <functional>

namespace septet {

// The threads a screenshot's work is spread over, the calling one among them: a few, never one per
// core, and one on a machine with a single core.
int ScreenshotThreads();

// Calls job(0) .. job(jobs - 1), each once, on up to `threads` threads (the calling thread is one of
// them) that take the next job as they finish one. A thread that cannot be made leaves its share to
// the others. The first exception a job throws is thrown again once all have finished.
void RunSideBySide(int jobs, int threads, const std::function<void(int)>& job);

}  // namespace septet

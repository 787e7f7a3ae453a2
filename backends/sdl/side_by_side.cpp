/*
 * Shares numbered jobs between the caller and helper threads through one atomic counter, keeping
 * the first exception caught until the helpers are joined.
 */
#include "backends/sdl/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace septet {

int ScreenshotThreads() {
    constexpr unsigned kMost = 4;
    unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count comes as 0 and is raised to 1; 16 cores give 4.
    return (int)std::clamp(cores, 1u, kMost);
}

void RunSideBySide(int jobs, int threads, const std::function<void(int)>& job) {
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (int i = next++; i < jobs; i = next++) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // The caller works too: 3 jobs on 4 threads need 2 helpers, and 0 jobs none.
    const int extra = std::min(threads, jobs) - 1;
    for (int i = 0; i < extra; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    // The joins above let this read go without the lock.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace septet

// Measures a program from the outside, for tools/bench.sh:
//
//   septet_probe run N -- COMMAND...
//       runs COMMAND N times; prints the medians of wall time, CPU time and peak memory.
//   septet_probe window [--settle S] [--measure S] [--runs N] [--capture FILE] -- COMMAND...
//       runs COMMAND on the X display of $DISPLAY N times; each run times the first mapped
//       top-level window and the first frame drawn in it (the window's centre pixel turns from the
//       empty window's black to something else) and the CPU time the program had used by then, waits S seconds, then samples the process for
//       --measure seconds (CPU share, memory, threads), ends it with SIGTERM and times the exit.
//       Prints the medians. --capture FILE writes the window's picture as PNG after the settling.
//   septet_probe capture WINDOW-ID FILE.png
//       writes a window's picture as PNG.
//   septet_probe diff A.png B.png
//       compares two PNG files pixel by pixel; prints the count of differing pixels and the largest
//       channel difference. Exit status 0 when identical, 1 when they differ, 2 on an error.
//
// Output is one line of key=value pairs so that a script can pick the figures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool g_xError = false;
int IgnoreXError(Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

pid_t Start(const std::vector<char*>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        // The program's own lines are not the probe's output.
        FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

double CpuMs(const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// utime + stime of a running process, in milliseconds.
double ProcessCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    std::vector<std::string> all;
    while (fields >> f) all.push_back(f);
    // Fields after the name start at 3 (state); utime is 14 and stime 15.
    if (all.size() < 13) return -1;
    double ticks = std::atof(all[11].c_str()) + std::atof(all[12].c_str());
    return ticks * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

// A value of /proc/PID/status ("VmRSS", "Threads").
double StatusValue(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::atof(line.c_str() + key.size() + 1);
    return -1;
}

int RunMany(int runs, const std::vector<char*>& argv) {
    std::vector<double> wall, cpu, rss;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        pid_t pid = Start(argv);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        wall.push_back(MsSince(start));
        cpu.push_back(CpuMs(usage));
        rss.push_back(usage.ru_maxrss / 1024.0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    std::printf("wall_ms=%.1f cpu_ms=%.1f peak_mb=%.1f failures=%d\n", Median(wall), Median(cpu), Median(rss), failures);
    return failures ? 1 : 0;
}

struct WindowRun {
    double mapMs = -1, frameMs = -1, frameCpuMs = -1, cpuPct = -1, rssMb = -1, threads = -1, exitMs = -1;
};

// The window's picture as a PNG file.
bool Capture(Display* display, Window window, const std::string& file) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, window, &attrs)) return false;
    XImage* image = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!image) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, attrs.width, attrs.height, 32, SDL_PIXELFORMAT_RGB888);
    bool ok = surface != nullptr;
    for (int y = 0; ok && y < attrs.height; ++y) {
        Uint32* row = (Uint32*)((Uint8*)surface->pixels + y * surface->pitch);
        for (int x = 0; x < attrs.width; ++x) row[x] = (Uint32)XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    ok = ok && IMG_SavePNG(surface, file.c_str()) == 0;
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

std::string g_capture;

bool WindowRunOnce(Display* display, const std::vector<char*>& argv, double settle, double measure, WindowRun& out) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);
    auto start = Clock::now();
    pid_t pid = Start(argv);
    Window window = 0;
    while (!window && MsSince(start) < 10000) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root) {
                window = e.xmap.window;
                out.mapMs = MsSince(start);
            }
        }
        if (!window) std::this_thread::sleep_for(std::chrono::microseconds(200));
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
    }
    if (!window) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    // The first frame: the centre pixel of the newest mapped window stops being black. A window
    // unmapped or destroyed meanwhile (a toolkit's probe window) gives way to the next one mapped.
    while (MsSince(start) < 10000) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root) window = e.xmap.window;
        }
        XWindowAttributes attrs{};
        g_xError = false;
        bool ok = XGetWindowAttributes(display, window, &attrs) && !g_xError && attrs.map_state == IsViewable;
        XImage* image = ok ? XGetImage(display, window, attrs.width / 2, attrs.height / 2, 1, 1, AllPlanes, ZPixmap) : nullptr;
        XSync(display, False);
        unsigned long pixel = image && !g_xError ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        if ((pixel & 0xFFFFFF) != 0) {
            out.frameMs = MsSince(start);
            out.frameCpuMs = ProcessCpuMs(pid);
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    if (measure > 0) {
        double cpu0 = ProcessCpuMs(pid);
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(measure));
        double cpu1 = ProcessCpuMs(pid);
        out.cpuPct = (cpu1 - cpu0) / MsSince(t0) * 100.0;
    }
    if (!g_capture.empty() && !Capture(display, window, g_capture)) std::fprintf(stderr, "septet_probe: cannot capture the window\n");
    out.rssMb = StatusValue(pid, "VmRSS") / 1024.0;
    out.threads = StatusValue(pid, "Threads");
    auto quitStart = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (MsSince(quitStart) > 5000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    out.exitMs = MsSince(quitStart);
    return true;
}

int RunWindow(int runs, double settle, double measure, const std::vector<char*>& argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "septet_probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(&IgnoreXError);
    std::vector<double> map, frame, frameCpu, cpu, rss, threads, exits;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        WindowRun r;
        if (!WindowRunOnce(display, argv, settle, measure, r)) {
            ++failures;
            continue;
        }
        map.push_back(r.mapMs);
        frame.push_back(r.frameMs);
        frameCpu.push_back(r.frameCpuMs);
        cpu.push_back(r.cpuPct);
        rss.push_back(r.rssMb);
        threads.push_back(r.threads);
        exits.push_back(r.exitMs);
    }
    XCloseDisplay(display);
    std::printf("map_ms=%.1f frame_ms=%.1f frame_cpu_ms=%.1f cpu_pct=%.2f rss_mb=%.1f threads=%.0f exit_ms=%.1f failures=%d\n",
                Median(map), Median(frame), Median(frameCpu), Median(cpu), Median(rss), Median(threads), Median(exits),
                failures);
    return failures ? 1 : 0;
}

int Diff(const char* a, const char* b) {
    SDL_Surface* sa = IMG_Load(a);
    SDL_Surface* sb = IMG_Load(b);
    if (!sa || !sb) {
        std::fprintf(stderr, "septet_probe: cannot read %s\n", !sa ? a : b);
        return 2;
    }
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
    if (!ca || !cb || ca->w != cb->w || ca->h != cb->h) {
        std::printf("differing=size %dx%d against %dx%d\n", sa->w, sa->h, sb->w, sb->h);
        return 1;
    }
    long long differing = 0;
    int largest = 0;
    int left = ca->w, top = ca->h, right = -1, bottom = -1;
    for (int y = 0; y < ca->h; ++y) {
        const Uint8* pa = (const Uint8*)ca->pixels + y * ca->pitch;
        const Uint8* pb = (const Uint8*)cb->pixels + y * cb->pitch;
        for (int x = 0; x < ca->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs((int)pa[x * 4 + c] - (int)pb[x * 4 + c]));
            if (worst) {
                ++differing;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            largest = std::max(largest, worst);
        }
    }
    std::printf("differing_pixels=%lld largest_difference=%d", differing, largest);
    if (differing) std::printf(" box=%d,%d-%d,%d", left, top, right, bottom);
    std::printf("\n");
    return differing ? 1 : 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: septet_probe run N -- COMMAND...\n"
                 "       septet_probe window [--settle S] [--measure S] [--runs N] [--capture FILE] -- COMMAND...\n"
                 "       septet_probe capture WINDOW-ID FILE.png\n"
                 "       septet_probe diff A.png B.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string mode = argv[1];
    if (mode == "diff") return argc == 4 ? Diff(argv[2], argv[3]) : Usage();
    if (mode == "capture") {
        if (argc != 4) return Usage();
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 2;
        XSetErrorHandler(&IgnoreXError);
        bool ok = Capture(display, (Window)std::strtoul(argv[2], nullptr, 0), argv[3]);
        XCloseDisplay(display);
        return ok ? 0 : 2;
    }
    int i = 2;
    int runs = 1;
    double settle = 1, measure = 0;
    if (mode == "run") {
        if (argc < 3) return Usage();
        runs = std::max(1, std::atoi(argv[i++]));
    }
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) return Usage();
        if (!std::strcmp(argv[i], "--settle")) settle = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--measure")) measure = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--capture")) g_capture = argv[++i];
        else return Usage();
    }
    if (i >= argc - 1) return Usage();
    std::vector<char*> command(argv + i + 1, argv + argc);
    command.push_back(nullptr);
    if (mode == "run") return RunMany(runs, command);
    if (mode == "window") return RunWindow(runs, settle, measure, command);
    return Usage();
}

// Draws the progress bar on stderr (a terminal only, after the first second) and works out the
// rate and the time left; under node the terminal question goes to node itself.
#include "progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tessarine::tools {
namespace {

using Clock = std::chrono::steady_clock;

// "1:05:09", "4:02", "0:07": hours only when there are some.
std::string clockTime(double seconds) {
    const auto whole = static_cast<unsigned long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
    }
    return text;
}

// Three significant figures are plenty for a rate that wanders from second to second.
std::string rateText(double perSecond) {
    char text[32];
    if (perSecond >= 1e6) {
        std::snprintf(text, sizeof text, "%.3gM", perSecond / 1e6);
    } else if (perSecond >= 1e4) {
        std::snprintf(text, sizeof text, "%.3gk", perSecond / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    }
    return text;
}

#ifdef __EMSCRIPTEN__
// Emscripten's C library takes every standard stream for a terminal; node knows which is one.
// clang-format off
EM_JS(int, stderrIsTerminal, (), {
    return typeof process !== "undefined" && process.stderr && process.stderr.isTTY ? 1 : 0;
});
// clang-format on
#else
int stderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1 ? 1 : 0;
}
#endif

} // namespace

std::string progressLine(std::uint64_t done, std::uint64_t total, double elapsedSeconds,
                         const char* unit) {
    constexpr int width = 40;
    const double fraction =
        total == 0 ? 1.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
    char bar[128];
    std::snprintf(bar, sizeof bar, "[%-*.*s] %5.1f%% %llu/%llu", width,
                  static_cast<int>(fraction * width), "########################################",
                  fraction * 100.0, static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total));
    std::string line = bar;
    if (done > 0 && elapsedSeconds > 0.0) {
        const double rate = static_cast<double>(done) / elapsedSeconds;
        const double left = static_cast<double>(total > done ? total - done : 0) / rate;
        line += "  " + rateText(rate) + " " + unit + "/s  " + clockTime(left) + " left";
    }
    return line;
}

Progress::Progress(std::uint64_t total, const char* unit)
    : total_(total), unit_(unit), terminal_(stderrIsTerminal() == 1), start_(Clock::now()),
      lastDraw_(start_) {}

Progress::~Progress() {
    if (shown_) {
        draw(done_); // where the run ended, which is not the end when it failed
        std::fputc('\n', stderr);
    }
}

void Progress::advance(std::uint64_t done) {
    done_ = done;
    if (!terminal_ || done < nextCheck_) {
        return;
    }
    nextCheck_ = done + 16;
    const auto now = Clock::now();
    const bool late = now - start_ >= std::chrono::seconds(1);
    if (late && now - lastDraw_ >= std::chrono::milliseconds(100)) {
        lastDraw_ = now;
        shown_ = true;
        draw(done);
    }
}

// Cleared to the end of the line (ESC [ K), since the line may be shorter than the last one.
void Progress::draw(std::uint64_t done) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(stderr, "\r%s\033[K", progressLine(done, total_, elapsed, unit_).c_str());
    std::fflush(stderr);
}

} // namespace tessarine::tools

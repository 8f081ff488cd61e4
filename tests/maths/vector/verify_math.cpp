// tessarine-verify-math [COUNT [SEED]]: the long check of the step's vector arc cosine, and of the
// sine and cosine of the float angle it leads to, against the library, on COUNT quotients formed as
// the step forms them (10^10 unless told) and a million values on each side of -1, -1/2, 0, 1/2 and
// 1, on every core, with progress and the time left. Exit status 0 when every library value lies
// within the interval the step accepts in, 1 when one does not, 2 for bad arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "maths_check.h"

namespace {

using Clock = std::chrono::steady_clock;

bool parseCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *text != '\0' && *text != '-' && *end == '\0';
}

void showProgress(Clock::time_point start, std::uint64_t done, std::uint64_t total) {
    static Clock::time_point shown{};
    const Clock::time_point now = Clock::now();
    if (now - shown < std::chrono::seconds(2) && done < total) {
        return;
    }
    shown = now;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    const double left = done > 0 ? elapsed * static_cast<double>(total - done) / done : 0.0;
    std::fprintf(stderr, "\r%llu of %llu (%.1f%%), %.0f s so far, about %.0f s left   ",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 100.0 * done / total, elapsed, left);
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 10'000'000'000ull;
    std::uint64_t seed = 1;
    if (argc > 3 || (argc > 1 && !parseCount(argv[1], count)) ||
        (argc > 2 && !parseCount(argv[2], seed)) || count == 0) {
        std::fputs("usage: tessarine-verify-math [COUNT [SEED]]\n", stderr);
        return 2;
    }
    using namespace tessarine;
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    const Clock::time_point start = Clock::now();
    const maths_check::QuotientReports reports = maths_check::checkArcCosine(
        count, 1'000'000, seed, threads,
        [&](std::uint64_t done, std::uint64_t total) { showProgress(start, done, total); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    showProgress(start, count, count);
    std::fprintf(stderr, "\n");
    const maths_check::Report& angles = reports.arcCosine;
    std::printf("arc cosine: %llu values on %u threads in %.1f s; worst %.3f ulps from the "
                "library (bound %g + library %g); %llu undecided (the step asks the library); "
                "%llu outside the accepted interval\n",
                static_cast<unsigned long long>(angles.checked), threads, seconds, angles.worstUlps,
                vector::arcCosineErrorUlps, maths::libraryErrorUlps,
                static_cast<unsigned long long>(angles.undecided),
                static_cast<unsigned long long>(angles.outside));
    // The sine and cosine of each angle the step takes (maths_check.h has their bounds).
    const maths_check::Report& pulls = reports.sineCosine;
    const double pullBound = maths_check::sineCosineBoundUlps;
    const double ownBound = maths_check::sineCosineOwnBoundUlps;
    std::printf("sine and cosine of those angles: %llu values; worst %.3f units of 2^-52 from the "
                "library (bound %g + library %g), %.3f beyond the arc cosine's own distance from "
                "it (bound %g); %llu outside the accepted interval\n",
                static_cast<unsigned long long>(pulls.checked), pulls.worstUlps, pullBound,
                maths::libraryErrorUlps, pulls.worstOwnUlps, ownBound,
                static_cast<unsigned long long>(pulls.outside));
    const bool shown = angles.outside == 0 &&
                       angles.worstUlps + maths::libraryErrorUlps <= vector::arcCosineErrorUlps &&
                       pulls.outside == 0 &&
                       pulls.worstUlps + maths::libraryErrorUlps <= pullBound &&
                       pulls.worstOwnUlps <= ownBound;
    return shown ? 0 : 1;
}

// Each check holds the fast result to what the step does with it: accept where the ends of
// [r - h, r + h] narrow alike, and rely on the library's value lying inside that interval.
#include "maths_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "maths/library_maths.h"
#include "maths/vector/vector_maths.h"
#include "split_mix.h"
#include "step_rules.h"

namespace tessarine::maths_check {

void Report::add(const Report& other) {
    checked += other.checked;
    outside += other.outside;
    undecided += other.undecided;
    worstUlps = std::max(worstUlps, other.worstUlps);
}

namespace {

// Eight lanes; every width gives the same bits (vector_maths.h).
constexpr int lanes = 8;
using Doubles = vector::Doubles<lanes>;

constexpr double unit = 0x1p-52;

// One fast value r against the library's value l, for an interval of half-width |r| spread.
void compare(Report& report, double r, double l, double spread, bool narrows) {
    const double h = std::fabs(r) * spread;
    const double low = r - h;
    const double high = r + h;
    ++report.checked;
    if (!(low <= l && l <= high)) {
        ++report.outside;
    }
    if (narrows && static_cast<float>(low) != static_cast<float>(high)) {
        ++report.undecided;
    }
    if (l != 0.0) {
        report.worstUlps = std::max(report.worstUlps, std::fabs(r - l) / std::fabs(l) / unit);
    } else if (r != 0.0) {
        report.worstUlps = INFINITY;
    }
}

void compareAngles(Report& report, const float (&angles)[lanes], double spread) {
    Doubles x;
    for (int lane = 0; lane < lanes; ++lane) {
        x[lane] = angles[lane];
    }
    Doubles sine;
    Doubles cosine;
    vector::sineCosines(x, sine, cosine);
    for (int lane = 0; lane < lanes; ++lane) {
        double s = 0.0;
        double c = 0.0;
        maths::sineCosine(x[lane], s, c);
        compare(report, sine[lane], s, spread, false);
        compare(report, cosine[lane], c, spread, false);
    }
}

// Angles first, first + stride, ... up to last, in lane groups (the tail repeats `last`).
Report sweepAngles(std::uint64_t first, std::uint64_t last, std::uint64_t stride, bool negative,
                   double spread) {
    Report report;
    float angles[lanes];
    int filled = 0;
    for (std::uint64_t bits = first; bits <= last; bits += stride) {
        const float angle = __builtin_bit_cast(float, static_cast<std::uint32_t>(bits));
        angles[filled++] = negative ? -angle : angle;
        if (filled == lanes) {
            compareAngles(report, angles, spread);
            filled = 0;
        }
    }
    if (filled > 0) {
        std::fill(angles + filled, angles + lanes, angles[filled - 1]);
        compareAngles(report, angles, spread);
    }
    return report;
}

template <typename Work> Report inParallel(unsigned threads, Work work) {
    threads = std::max(threads, 1u);
    std::vector<Report> reports(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] { reports[t] = work(t, threads); });
    }
    Report total;
    for (unsigned t = 0; t < threads; ++t) {
        pool[t].join();
        total.add(reports[t]);
    }
    return total;
}

void compareQuotients(Report& report, const double (&quotients)[lanes], double spread) {
    Doubles x;
    for (int lane = 0; lane < lanes; ++lane) {
        x[lane] = quotients[lane];
    }
    const Doubles r = vector::arcCosines(x);
    for (int lane = 0; lane < lanes; ++lane) {
        compare(report, r[lane], maths::arcCosine(x[lane]), spread, true);
    }
}

// One stream per chunk, so that a seed gives the same values whatever the number of threads.
struct Draws : test_support::SplitMix {
    // A float of either sign at a scale from 2^-12 to 2^8: swarm-sized, and far smaller.
    float coordinate() {
        const std::uint64_t bits = next();
        const double u = static_cast<double>(bits >> 11) * 0x1p-53;
        return static_cast<float>(
            std::ldexp(bits & 1 ? -u : u, static_cast<int>(bits >> 6 & 31) - 23));
    }
    // The other end of a pair: anywhere, or a few float steps away on each axis.
    float near(float p) {
        const std::uint64_t bits = next();
        float q = p;
        for (std::uint64_t step = bits % 8; step > 0; --step) {
            q = std::nextafter(q, bits & 8 ? INFINITY : -INFINITY);
        }
        return q;
    }
};

double drawQuotient(Draws& draws) {
    const float px = draws.coordinate();
    const float py = draws.coordinate();
    const bool close = draws.next() % 4 == 0;
    const float qx = close ? draws.near(px) : draws.coordinate();
    const float qy = close ? draws.near(py) : draws.coordinate();
    return step::measureNeighbour(px, py, qx, qy).quotient;
}

Report drawnQuotients(std::uint64_t count, std::uint64_t seed, double spread) {
    Report report;
    Draws draws{{seed}};
    double quotients[lanes];
    for (std::uint64_t n = 0; n < count; n += lanes) {
        for (double& q : quotients) {
            q = drawQuotient(draws);
        }
        compareQuotients(report, quotients, spread);
    }
    return report;
}

// `edges` doubles on each side of every point where the arc cosine or its formula changes, those
// within [-1, 1] (so none beyond -1 and 1).
Report edgeQuotients(std::uint64_t edges, double spread) {
    Report report;
    double quotients[lanes];
    int filled = 0;
    for (const double centre : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        for (const double way : {-1.0, 1.0}) {
            double x = centre;
            for (std::uint64_t n = 0; n < edges && std::fabs(x) <= 1.0; ++n) {
                quotients[filled++] = x;
                if (filled == lanes) {
                    compareQuotients(report, quotients, spread);
                    filled = 0;
                }
                x = std::nextafter(x, way * INFINITY);
            }
        }
    }
    if (filled > 0) {
        std::fill(quotients + filled, quotients + lanes, quotients[filled - 1]);
        compareQuotients(report, quotients, spread);
    }
    return report;
}

} // namespace

Report checkArcCosine(std::uint64_t count, std::uint64_t edges, std::uint64_t seed,
                      unsigned threads, const Progress& progress, double spreadUlps) {
    const double spread = spreadUlps * unit;
    constexpr std::uint64_t chunk = 1 << 20;
    const std::uint64_t chunks = (count + chunk - 1) / chunk;
    std::atomic<std::uint64_t> done{0};
    Report total = inParallel(threads, [&](unsigned t, unsigned n) {
        Report report;
        for (std::uint64_t c = t; c < chunks; c += n) {
            const std::uint64_t size = std::min(chunk, count - c * chunk);
            report.add(drawnQuotients(size, seed + c * 0x632be59bd9b4e019ull, spread));
            const std::uint64_t now = done += size;
            if (t == 0 && progress) {
                progress(now, count);
            }
        }
        return report;
    });
    total.add(edgeQuotients(edges, spread));
    return total;
}

Report checkSineCosine(std::uint32_t first, std::uint32_t last, std::uint32_t stride,
                       unsigned threads, double spreadUlps) {
    const double spread = spreadUlps * unit;
    // Interleaved slices, so that every thread gets as many large angles as small ones.
    constexpr std::uint64_t chunk = 1 << 16;
    const std::uint64_t span = (std::uint64_t{last} - first) / stride + 1;
    return inParallel(threads, [&](unsigned t, unsigned n) {
        Report report;
        for (std::uint64_t c = t; c * chunk < span; c += n) {
            const std::uint64_t begin = first + c * chunk * stride;
            const std::uint64_t end = std::min<std::uint64_t>(last, begin + (chunk - 1) * stride);
            report.add(sweepAngles(begin, end, stride, false, spread));
            report.add(sweepAngles(begin, end, stride * 61, true, spread));
        }
        return report;
    });
}

} // namespace tessarine::maths_check

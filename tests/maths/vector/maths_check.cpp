// Each check holds the fast result to what the step does with it: accept where the ends of
// [r - h, r + h] (the angle) or [s - h, s + h] (its sine or cosine) narrow alike, and rely on the
// library's value lying inside that interval.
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
    worstOwnUlps = std::max(worstOwnUlps, other.worstOwnUlps);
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

// A fast sine or cosine s against the library's l, for the step's absolute half-width h; `angle`
// is how far the fast arc cosine was from the library's (NaN where not asked).
void compareAbsolute(Report& report, double s, double l, double h, double angle) {
    ++report.checked;
    if (!(s - h <= l && l <= s + h)) {
        ++report.outside;
    }
    report.worstUlps = std::max(report.worstUlps, std::fabs(s - l) / unit);
    if (!std::isnan(angle)) {
        report.worstOwnUlps = std::max(report.worstOwnUlps, (std::fabs(s - l) - angle) / unit);
    }
}

// The library's sine and cosine of the last float angle asked for, kept, one for each lane:
// neighbouring quotients mostly share their angle, and the sweep of float angles asks for each
// one's three quotients in the same lane.
struct LibraryAngle {
    double angle = NAN;
    double sine = 0.0;
    double cosine = 0.0;

    void take(double a) {
        if (a != angle) {
            angle = a;
            maths::sineCosine(a, sine, cosine);
        }
    }
};

// The step's sine and cosine of `angles` (float angles, widened) from `quotients`, each angle near
// the quotient's fast arc cosine r, against the library's; every 61st group flipped as well.
struct ArcCheck {
    double spread;
    LibraryAngle library[lanes]{};
    std::uint64_t groups = 0;

    explicit ArcCheck(double spread) : spread(spread) {}

    // `exact`: the library's arc cosines of q.
    void compareGroup(Report& report, const Doubles& q, const Doubles& r, const Doubles& exact,
                      const Doubles& angles) {
        using Masks = vector::MaskOf<Doubles>;
        Doubles sine;
        Doubles cosine;
        vector::arcSineCosines(q, angles - r, Masks{}, sine, cosine);
        // Flipped as the step flips, with -a, -r and the sign bit.
        const bool flipped = groups++ % 61 == 0;
        Doubles flippedSine;
        Doubles flippedCosine;
        if (flipped) {
            const Masks signs = vector::splatted<Masks>(std::int64_t{INT64_MIN});
            vector::arcSineCosines(q, (-angles) - (-r), signs, flippedSine, flippedCosine);
        }
        for (int lane = 0; lane < lanes; ++lane) {
            if (std::isnan(angles[lane])) {
                continue; // the library's arc cosine past |x| = 1: the step never accepts
            }
            LibraryAngle& l = library[lane];
            l.take(angles[lane]);
            const double angle = std::fabs(r[lane] - exact[lane]);
            compareAbsolute(report, sine[lane], l.sine, spread, angle);
            compareAbsolute(report, cosine[lane], l.cosine, spread, angle);
            if (flipped) {
                double s = 0.0;
                double c = 0.0;
                maths::sineCosine(-angles[lane], s, c);
                compareAbsolute(report, flippedSine[lane], s, spread, angle);
                compareAbsolute(report, flippedCosine[lane], c, spread, angle);
            }
        }
    }

    // Each quotient with the float angle its fast arc cosine narrows to.
    // With `ownShare`, the library's arc cosine too, to tell arcSineCosines' own share.
    void compareQuotients(Report& report, const Doubles& q, bool ownShare = true) {
        const Doubles r = vector::arcCosines(q);
        Doubles exact;
        Doubles angles;
        for (int lane = 0; lane < lanes; ++lane) {
            exact[lane] = ownShare ? maths::arcCosine(q[lane]) : NAN;
            angles[lane] = static_cast<float>(r[lane]);
        }
        compareGroup(report, q, r, exact, angles);
    }
};

// Doubles in order as integers (the negative ones reversed), to step from one to the next.
std::int64_t orderOf(double x) {
    const auto bits = __builtin_bit_cast(std::int64_t, x);
    return bits >= 0 ? bits : INT64_MIN - bits;
}
double fromOrder(std::int64_t order) {
    return __builtin_bit_cast(double, order >= 0 ? order : INT64_MIN - order);
}

Doubles narrowedArcCosines(const Doubles& q) {
    Doubles n = vector::arcCosines(q);
    for (int lane = 0; lane < lanes; ++lane) {
        n[lane] = static_cast<float>(n[lane]);
    }
    return n;
}

// For each lane's float angle x: the neighbouring quotients lo < hi whose fast arc cosines narrow
// above x and to x or below, from `guess`, near the quotient of x's midpoint with the next float
// up: in steps that double until they pass the boundary, then halving (near the quotient 0 the
// boundary may lie thousands of quotients from the guess). NaN for one past [-1, 1].
void boundaries(const Doubles& x, const Doubles& guess, Doubles& lo, Doubles& hi) {
    const std::int64_t top = orderOf(1.0);
    const std::int64_t bottom = orderOf(-1.0);
    std::int64_t low[lanes];
    std::int64_t high[lanes];
    std::int64_t step[lanes];
    std::int64_t probe[lanes];
    bool haveLow[lanes] = {};
    bool haveHigh[lanes] = {};
    bool done[lanes] = {};
    for (int lane = 0; lane < lanes; ++lane) {
        probe[lane] = orderOf(std::clamp(guess[lane], -1.0, 1.0));
        step[lane] = 1;
    }
    for (bool all = false; !all;) {
        Doubles q;
        for (int lane = 0; lane < lanes; ++lane) {
            q[lane] = fromOrder(probe[lane]);
        }
        const Doubles n = narrowedArcCosines(q);
        all = true;
        for (int lane = 0; lane < lanes; ++lane) {
            if (done[lane]) {
                continue;
            }
            if (n[lane] > x[lane]) {
                low[lane] = probe[lane];
                haveLow[lane] = true;
            } else {
                high[lane] = probe[lane];
                haveHigh[lane] = true;
            }
            if (haveLow[lane] && haveHigh[lane]) {
                done[lane] = high[lane] - low[lane] == 1;
                probe[lane] = low[lane] + (high[lane] - low[lane]) / 2;
            } else if (haveLow[lane]) {
                done[lane] = low[lane] == top;
                probe[lane] = std::min(low[lane] + step[lane], top);
            } else {
                done[lane] = high[lane] == bottom;
                probe[lane] = std::max(high[lane] - step[lane], bottom);
            }
            step[lane] *= 2;
            all = all && done[lane];
        }
    }
    for (int lane = 0; lane < lanes; ++lane) {
        lo[lane] = haveLow[lane] ? fromOrder(low[lane]) : NAN;
        hi[lane] = haveHigh[lane] ? fromOrder(high[lane]) : NAN;
    }
}

// Float angles first, first + stride, ... up to last, in lane groups (the tail repeats `last`):
// each one's lowest and highest quotient and the library's cosine of it, a quotient inside.
Report sweepAngles(std::uint64_t first, std::uint64_t last, std::uint64_t stride, double spread) {
    Report report;
    ArcCheck check(spread);
    Doubles x;
    int filled = 0;
    const auto group = [&] {
        Doubles sine;
        Doubles cosine;
        Doubles upper; // the midpoints with the next float up and down, as guesses
        Doubles lower;
        for (int lane = 0; lane < lanes; ++lane) {
            const float a = static_cast<float>(x[lane]);
            const double up = (std::nextafter(a, 4.0f) - x[lane]) * 0.5;
            const double down = (x[lane] - std::nextafter(a, 0.0f)) * 0.5;
            check.library[lane].take(x[lane]);
            sine[lane] = check.library[lane].sine;
            cosine[lane] = check.library[lane].cosine;
            upper[lane] = cosine[lane] - sine[lane] * up - cosine[lane] * (up * up * 0.5);
            lower[lane] = cosine[lane] + sine[lane] * down - cosine[lane] * (down * down * 0.5);
        }
        Doubles lo;
        Doubles hi;
        Doubles lowest;
        Doubles highest;
        Doubles next; // the next float down, whose boundary with x is x's highest quotient
        for (int lane = 0; lane < lanes; ++lane) {
            next[lane] = std::nextafter(static_cast<float>(x[lane]), 0.0f);
        }
        boundaries(x, upper, lo, lowest);
        boundaries(next, lower, highest, hi);
        // The ends, where d is largest, with the own share; the one inside without it.
        check.compareQuotients(report, lowest);
        check.compareQuotients(report, highest);
        check.compareQuotients(report, cosine, false);
    };
    for (std::uint64_t bits = first; bits <= last; bits += stride) {
        x[filled++] = __builtin_bit_cast(float, static_cast<std::uint32_t>(bits));
        if (filled == lanes) {
            group();
            filled = 0;
        }
    }
    if (filled > 0) {
        for (int lane = filled; lane < lanes; ++lane) {
            x[lane] = x[filled - 1];
        }
        group();
    }
    return report;
}

template <typename R, typename Work> R inParallel(unsigned threads, Work work) {
    threads = std::max(threads, 1u);
    std::vector<R> reports(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] { reports[t] = work(t, threads); });
    }
    R total;
    for (unsigned t = 0; t < threads; ++t) {
        pool[t].join();
        total.add(reports[t]);
    }
    return total;
}

// Every `stride`-th quotient from `first` up to `last` (as orderOf counts them), in lane groups.
Report sweepQuotients(std::int64_t first, std::int64_t last, std::int64_t stride, double spread) {
    Report report;
    ArcCheck check(spread);
    Doubles q;
    int filled = 0;
    for (std::int64_t order = first; order <= last; order += stride) {
        q[filled++] = fromOrder(order);
        if (filled == lanes) {
            check.compareQuotients(report, q);
            filled = 0;
        }
    }
    if (filled > 0) {
        for (int lane = filled; lane < lanes; ++lane) {
            q[lane] = q[filled - 1];
        }
        check.compareQuotients(report, q);
    }
    return report;
}

// The arc cosine of each quotient, and the sine and cosine of the float angle the step takes from
// it: the fast one narrowed where its interval's ends narrow alike, the library's otherwise.
struct QuotientCheck {
    double spread;
    ArcCheck arcs;
    QuotientReports reports{};

    QuotientCheck(double spread, double pullSpread) : spread(spread), arcs(pullSpread) {}

    void compareGroup(const double (&quotients)[lanes]) {
        Doubles x;
        for (int lane = 0; lane < lanes; ++lane) {
            x[lane] = quotients[lane];
        }
        const Doubles r = vector::arcCosines(x);
        Doubles exact;
        Doubles angles;
        for (int lane = 0; lane < lanes; ++lane) {
            exact[lane] = maths::arcCosine(x[lane]);
            compare(reports.arcCosine, r[lane], exact[lane], spread, true);
            const double h = r[lane] * spread;
            const float low = static_cast<float>(r[lane] - h);
            angles[lane] =
                low == static_cast<float>(r[lane] + h) ? low : static_cast<float>(exact[lane]);
        }
        arcs.compareGroup(reports.sineCosine, x, r, exact, angles);
    }
};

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

QuotientReports drawnQuotients(std::uint64_t count, std::uint64_t seed, double spread,
                               double pullSpread) {
    QuotientCheck check(spread, pullSpread);
    Draws draws{{seed}};
    double quotients[lanes];
    for (std::uint64_t n = 0; n < count; n += lanes) {
        for (double& q : quotients) {
            q = drawQuotient(draws);
        }
        check.compareGroup(quotients);
    }
    return check.reports;
}

// `edges` doubles on each side of every point where the arc cosine or its formula changes, those
// within [-1, 1] (so none beyond -1 and 1).
QuotientReports edgeQuotients(std::uint64_t edges, double spread, double pullSpread) {
    QuotientCheck check(spread, pullSpread);
    double quotients[lanes];
    int filled = 0;
    for (const double centre : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        for (const double way : {-1.0, 1.0}) {
            double x = centre;
            for (std::uint64_t n = 0; n < edges && std::fabs(x) <= 1.0; ++n) {
                quotients[filled++] = x;
                if (filled == lanes) {
                    check.compareGroup(quotients);
                    filled = 0;
                }
                x = std::nextafter(x, way * INFINITY);
            }
        }
    }
    if (filled > 0) {
        std::fill(quotients + filled, quotients + lanes, quotients[filled - 1]);
        check.compareGroup(quotients);
    }
    return check.reports;
}

} // namespace

void QuotientReports::add(const QuotientReports& other) {
    arcCosine.add(other.arcCosine);
    sineCosine.add(other.sineCosine);
}

QuotientReports checkArcCosine(std::uint64_t count, std::uint64_t edges, std::uint64_t seed,
                               unsigned threads, const Progress& progress, double spreadUlps,
                               double pullSpreadUlps) {
    const double spread = spreadUlps * unit;
    const double pullSpread = pullSpreadUlps * unit;
    constexpr std::uint64_t chunk = 1 << 20;
    const std::uint64_t chunks = (count + chunk - 1) / chunk;
    std::atomic<std::uint64_t> done{0};
    QuotientReports total = inParallel<QuotientReports>(threads, [&](unsigned t, unsigned n) {
        QuotientReports reports;
        for (std::uint64_t c = t; c < chunks; c += n) {
            const std::uint64_t size = std::min(chunk, count - c * chunk);
            reports.add(drawnQuotients(size, seed + c * 0x632be59bd9b4e019ull, spread, pullSpread));
            const std::uint64_t now = done += size;
            if (t == 0 && progress) {
                progress(now, count);
            }
        }
        return reports;
    });
    total.add(edgeQuotients(edges, spread, pullSpread));
    return total;
}

Report checkArcSineCosine(std::uint32_t stride, unsigned threads, double spreadUlps) {
    const double spread = spreadUlps * unit;
    const std::uint32_t first = __builtin_bit_cast(std::uint32_t, smallAngle);
    const std::uint32_t last = __builtin_bit_cast(std::uint32_t, largestAngle);
    // Below the small angle: every quotient from a little under its cosine to 1.
    const std::int64_t lowest = orderOf(std::cos(static_cast<double>(smallAngle)) - 0x1p-40);
    const std::int64_t highest = orderOf(1.0);
    // Interleaved slices, so that every thread gets as many large angles as small ones.
    constexpr std::uint64_t chunk = 1 << 16;
    const std::uint64_t span = (std::uint64_t{last} - first) / stride + 1;
    const std::uint64_t quotientSpan = static_cast<std::uint64_t>(highest - lowest) / stride + 1;
    return inParallel<Report>(threads, [&](unsigned t, unsigned n) {
        Report report;
        for (std::uint64_t c = t; c * chunk < span; c += n) {
            const std::uint64_t begin = first + c * chunk * stride;
            const std::uint64_t end = std::min<std::uint64_t>(last, begin + (chunk - 1) * stride);
            report.add(sweepAngles(begin, end, stride, spread));
        }
        for (std::uint64_t c = t; c * chunk < quotientSpan; c += n) {
            const std::int64_t begin = lowest + static_cast<std::int64_t>(c * chunk * stride);
            const std::int64_t end = std::min<std::int64_t>(
                highest, begin + static_cast<std::int64_t>((chunk - 1) * stride));
            report.add(sweepQuotients(begin, end, stride, spread));
        }
        return report;
    });
}

} // namespace tessarine::maths_check

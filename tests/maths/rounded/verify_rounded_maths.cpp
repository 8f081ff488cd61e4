// tessarine-verify-rounded-maths: our sine, cosine and arc cosine against MPFR's correctly rounded
// ones (MPFR at 53 bits, round to nearest, is the correctly rounded double by definition).
//
//   tessarine-verify-rounded-maths floats [THREADS]
//       sin and cos of every float with |x| <= 512: all of [-pi, pi] that the step reaches and
//       the scatter's whole radians 0 to 359
//   tessarine-verify-rounded-maths doubles COUNT [THREADS]
//       sin and cos (together and alone) of COUNT doubles drawn as bit patterns, every exponent as
//       likely, then the hard places: the doubles nearest multiples of pi/2 and pi/256 for every
//       exponent from 2^10 up, the ends of the doubles, the subnormals' edges
//   tessarine-verify-rounded-maths acos COUNT [THREADS]
//       COUNT quotients drawn as the step draws them, then the hard cases near -1, -1/2, 0, 1/2
//       and 1
//   tessarine-verify-rounded-maths closest COUNT [THREADS]
//       sin and cos of COUNT doubles in each of [-pi, pi], (pi, 2^10), [2^10, 2^30) and
//       [2^30, the largest double] (every exponent as likely): prints the 8 whose values lie
//       closest to a midpoint between doubles, per function and range, and checks them all
//   tessarine-verify-rounded-maths sample
//       a quick slice of each, for the test suite
//
// Prints progress and time left on stderr, one line per mismatch and a summary on stdout; exit
// status 1 if anything differs, 2 for bad arguments.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mpfr.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "maths/rounded/builds.h"
#include "maths/rounded/rounded_maths.h"
#include "split_mix.h"

namespace {

namespace rounded = tessarine::maths::rounded;

enum class Function { sine, cosine, arcCosine };

// One MPFR number per thread, reused: 53 bits, so every result is rounded once, correctly.
struct Reference {
    mpfr_t v;
    Reference() { mpfr_init2(v, 53); }
    // MPFR keeps caches (of pi, say) per thread; a thread's end gives them back.
    ~Reference() {
        mpfr_clear(v);
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    double of(Function f, double x) {
        mpfr_set_d(v, x, MPFR_RNDN);
        switch (f) {
        case Function::sine:
            mpfr_sin(v, v, MPFR_RNDN);
            break;
        case Function::cosine:
            mpfr_cos(v, v, MPFR_RNDN);
            break;
        case Function::arcCosine:
            mpfr_acos(v, v, MPFR_RNDN);
            break;
        }
        return mpfr_get_d(v, MPFR_RNDN);
    }
};

const char* nameOf(Function f) {
    return f == Function::sine ? "sin" : f == Function::cosine ? "cos" : "acos";
}

struct Tally {
    std::atomic<std::uint64_t> calls{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex printing;

    void compare(Function f, double x, double ours, Reference& ref) {
        check(f, "", x, ours, ref.of(f, x));
    }
    void check(Function f, const char* build, double x, double ours, double want) {
        calls.fetch_add(1, std::memory_order_relaxed);
        if (std::bit_cast<std::uint64_t>(ours) == std::bit_cast<std::uint64_t>(want))
            return;
        mismatches.fetch_add(1);
        const std::lock_guard<std::mutex> lock(printing);
        std::printf("MISMATCH %s(%a)%s ours %a, correctly rounded %a\n", nameOf(f), x, build, ours,
                    want);
    }

    // Every build this processor runs (the plain one, and the fused one where it has fused
    // multiply-adds), sine and cosine together and alone, against one reference each.
    void compareSineCosine(double x, Reference& ref) {
        const double wantSine = ref.of(Function::sine, x);
        const double wantCosine = ref.of(Function::cosine, x);
        for (const rounded::Build* build : builds()) {
            double s = 0.0;
            double c = 0.0;
            build->sineCosine(x, s, c);
            check(Function::sine, build->name, x, s, wantSine);
            check(Function::cosine, build->name, x, c, wantCosine);
            check(Function::sine, build->name, x, build->sine(x), wantSine);
            check(Function::cosine, build->name, x, build->cosine(x), wantCosine);
        }
    }
    void compareArcCosine(double x, Reference& ref) {
        const double want = ref.of(Function::arcCosine, x);
        for (const rounded::Build* build : builds())
            check(Function::arcCosine, build->name, x, build->arcCosine(x), want);
    }
    static const std::vector<const rounded::Build*>& builds() {
        static const std::vector<const rounded::Build*> builds = [] {
            std::vector<const rounded::Build*> all{&rounded::plainBuild};
#if TESSARINE_FUSED_PRODUCTS
            if (__builtin_cpu_supports("fma"))
                all.push_back(&rounded::fusedBuild);
#endif
            return all;
        }();
        return builds;
    }
};

// Runs job(chunk, ref) for chunk = 0 .. chunks - 1 on `threads` threads, showing progress.
void runChunks(std::uint64_t chunks, unsigned threads,
               const std::function<void(std::uint64_t, Reference&)>& job) {
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> finishedChunks{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Reference ref;
            auto shown = std::chrono::steady_clock::now();
            for (std::uint64_t c = next++; c < chunks; c = next++) {
                job(c, ref);
                const std::uint64_t finished = ++finishedChunks;
                const auto now = std::chrono::steady_clock::now();
                if ((t == 0 && now - shown > std::chrono::seconds(1)) || finished == chunks) {
                    shown = now;
                    const double seconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count();
                    const double left = seconds * double(chunks - finished) / double(finished);
                    std::fprintf(stderr, "\r%5.1f%%  %.0f s gone, about %.0f s left   ",
                                 100.0 * double(finished) / double(chunks), seconds, left);
                }
            }
        });
    }
    for (std::thread& th : pool)
        th.join();
    std::fprintf(stderr, "\n");
}

// Every float from 0 to 512 in steps of `stride` bit patterns, each with both signs.
void checkFloats(unsigned threads, std::uint32_t stride, Tally& tally) {
    const std::uint32_t last = std::bit_cast<std::uint32_t>(512.0f);
    constexpr std::uint32_t chunkSize = 1u << 20;
    const std::uint64_t chunks = last / chunkSize + 1;
    runChunks(chunks, threads, [&](std::uint64_t c, Reference& ref) {
        const std::uint64_t end = std::min<std::uint64_t>((c + 1) * chunkSize, last + 1ull);
        for (std::uint64_t bits = c * chunkSize; bits < end; bits += stride) {
            for (const float x : {std::bit_cast<float>(std::uint32_t(bits)),
                                  -std::bit_cast<float>(std::uint32_t(bits))}) {
                tally.compareSineCosine(x, ref);
            }
        }
    });
}

// Each chunk its own seed, so a run is reproducible.
using Mixer = tessarine::test_support::SplitMix;

// dyS / distance as the step forms it: a float distance of any size the swarm has, and a float
// dyS no larger in size, both drawn as bit patterns so that every exponent is as likely.
double stepQuotient(Mixer& mix) {
    const std::uint64_t r = mix.next();
    const std::uint32_t distanceBits = 0x30000000u + std::uint32_t(r % 0x18000000u); // ~2^-31..2^17
    const float distance = std::bit_cast<float>(distanceBits);
    const std::uint32_t dyBits = std::uint32_t(r >> 32) % (distanceBits + 1);
    const float dy = (r >> 63) != 0 ? -std::bit_cast<float>(dyBits) : std::bit_cast<float>(dyBits);
    return static_cast<double>(dy) / static_cast<double>(distance);
}

// The hard places: `side` doubles on each side of -1, -1/2, 0, 1/2 and 1, and 1 - 2^-k, -1 + 2^-k.
std::vector<double> hardArcCosineCases(int side) {
    std::vector<double> cases;
    for (const double centre : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        double up = centre;
        double down = centre;
        for (int i = 0; i < side; ++i) {
            cases.push_back(up);
            cases.push_back(down);
            up = std::bit_cast<double>(std::bit_cast<std::uint64_t>(up) +
                                       (up >= 0 ? 1 : std::uint64_t(-1)));
            down = centre == 0.0 ? -up
                                 : std::bit_cast<double>(std::bit_cast<std::uint64_t>(down) +
                                                         (down > 0 ? std::uint64_t(-1) : 1));
        }
    }
    double tiny = 1.0;
    for (int k = 0; k < 1075; ++k, tiny *= 0.5) {
        cases.insert(cases.end(), {1.0 - tiny, -1.0 + tiny, tiny, -tiny});
    }
    std::vector<double> inside;
    for (const double x : cases) {
        if (x >= -1.0 && x <= 1.0)
            inside.push_back(x);
    }
    return inside;
}

void checkArcCosine(std::uint64_t count, int side, unsigned threads, Tally& tally) {
    constexpr std::uint64_t chunkSize = 1u << 20;
    const std::vector<double> hard = hardArcCosineCases(side);
    const std::uint64_t drawn = (count + chunkSize - 1) / chunkSize;
    const std::uint64_t hardChunks = (hard.size() + chunkSize - 1) / chunkSize;
    runChunks(drawn + hardChunks, threads, [&](std::uint64_t c, Reference& ref) {
        if (c < drawn) {
            Mixer mix{c * 0x632be59bd9b4e019ull};
            const std::uint64_t n = std::min(chunkSize, count - c * chunkSize);
            for (std::uint64_t i = 0; i < n; ++i) {
                const double x = stepQuotient(mix);
                tally.compareArcCosine(x, ref);
            }
            return;
        }
        const std::uint64_t begin = (c - drawn) * chunkSize;
        const std::uint64_t end = std::min<std::uint64_t>(begin + chunkSize, hard.size());
        for (std::uint64_t i = begin; i < end; ++i) {
            tally.compareArcCosine(hard[i], ref);
        }
    });
}

// Doubles of one exponent closest to a multiple of pi/2, or of pi/256 (the fast path's step):
// for |x| = m 2^E, m a 53-bit whole number, x / step is near a whole number when m a is, a the
// fraction of 2^E / step. The continued fraction of a gives the best such m of any size (its
// convergents' denominators q); the 53-bit ones are small multiples j q of the last few, and
// j q +- q' (q' the convergent before). Of those the `keep` closest, measured: not proven the
// closest of all, but among them (the published worst case of reduction to pi/2 for doubles,
// 6381956970095103 2^797, 2^-60.9 from a multiple, is the first found for its exponent).
void appendNearMultiples(int exponent, int halvings, std::size_t keep, std::vector<double>& out) {
    mpfr_t a;
    mpfr_t t;
    mpfr_init2(a, 2400);
    mpfr_init2(t, 2400);
    mpfr_const_pi(a, MPFR_RNDN);
    mpfr_ui_div(a, 1, a, MPFR_RNDN);
    mpfr_mul_2si(a, a, exponent + halvings, MPFR_RNDN); // 2^E / (pi / 2^halvings)
    mpfr_frac(a, a, MPFR_RNDN);
    mpfr_t fraction;
    mpfr_init2(fraction, 2400);
    mpfr_set(fraction, a, MPFR_RNDN);
    constexpr double low = 0x1p52;
    constexpr double high = 0x1p53;
    std::vector<double> candidates;
    double before = 0.0;
    double q = 1.0;
    for (int n = 0; n < 200 && !mpfr_zero_p(a) && q < high; ++n) {
        mpfr_ui_div(a, 1, a, MPFR_RNDN);
        mpfr_floor(t, a);
        const double partial = mpfr_get_d(t, MPFR_RNDZ);
        mpfr_sub(a, a, t, MPFR_RNDN);
        if (partial > high)
            break;
        const double next = partial * q + before; // exact: both below 2^54
        before = q;
        q = next;
        for (double j = std::ceil(low / q); q > 0x1p30 && j * q < high && j <= 16; ++j) {
            for (const double m : {j * q, j * q - before, j * q + before}) {
                if (m >= low && m < high)
                    candidates.push_back(m);
            }
        }
    }
    // Each candidate's distance to the nearest whole number, m a - round(m a).
    std::vector<std::pair<double, double>> measured;
    for (const double m : candidates) {
        mpfr_mul_d(t, fraction, m, MPFR_RNDN);
        mpfr_frac(t, t, MPFR_RNDN);
        if (mpfr_cmp_d(t, 0.5) > 0)
            mpfr_ui_sub(t, 1, t, MPFR_RNDN);
        measured.emplace_back(mpfr_get_d(t, MPFR_RNDN), m);
    }
    std::sort(measured.begin(), measured.end());
    for (std::size_t i = 0; i < measured.size() && i < keep; ++i)
        out.push_back(std::ldexp(measured[i].second, exponent));
    mpfr_clear(a);
    mpfr_clear(t);
    mpfr_clear(fraction);
}

// The hard places of sine and cosine: the doubles above for every exponent from 2^10 to the
// largest double (each with its neighbours and both signs), the largest double, the smallest
// normal and subnormal ones, and the doubles nearest each multiple of pi/2 to 2^12 of them.
std::vector<double> hardSineCosineCases(int exponentStride, std::size_t keep) {
    std::vector<double> cases;
    for (int exponent = 10 - 52; exponent <= 1023 - 52; exponent += exponentStride) {
        appendNearMultiples(exponent, 1, keep, cases);
        appendNearMultiples(exponent, 8, keep, cases);
    }
    cases.insert(cases.end(),
                 {0x1.fffffffffffffp+1023, 0x1p-1022, 0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p1023,
                  0x1p30, 0x1p10, 0x1.fffffffffffffp+9});
    mpfr_t v;
    mpfr_init2(v, 128);
    for (long k = 1; k <= 4096; ++k) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, k, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        cases.push_back(mpfr_get_d(v, MPFR_RNDN));
    }
    mpfr_clear(v);
    std::vector<double> out;
    for (const double x : cases) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
        for (const std::uint64_t b : {bits - 1, bits, bits + 1}) {
            const double y = std::bit_cast<double>(b);
            if (std::isfinite(y))
                out.insert(out.end(), {y, -y});
        }
    }
    return out;
}

// COUNT doubles drawn as bit patterns over every finite exponent, then the hard places.
void checkDoubles(std::uint64_t count, int exponentStride, std::size_t keep, unsigned threads,
                  Tally& tally) {
    constexpr std::uint64_t chunkSize = 1u << 12;
    const std::vector<double> hard = hardSineCosineCases(exponentStride, keep);
    const std::uint64_t drawn = (count + chunkSize - 1) / chunkSize;
    const std::uint64_t hardChunks = (hard.size() + chunkSize - 1) / chunkSize;
    auto both = [&tally](double x, Reference& ref) { tally.compareSineCosine(x, ref); };
    runChunks(drawn + hardChunks, threads, [&](std::uint64_t c, Reference& ref) {
        if (c < drawn) {
            Mixer mix{c * 0x9e3779b97f4a7c15ull + 1};
            const std::uint64_t n = std::min(chunkSize, count - c * chunkSize);
            for (std::uint64_t i = 0; i < n; ++i) {
                const double x = std::bit_cast<double>(mix.next());
                if (std::isfinite(x))
                    both(x, ref);
            }
            return;
        }
        const std::uint64_t begin = (c - drawn) * chunkSize;
        const std::uint64_t end = std::min<std::uint64_t>(begin + chunkSize, hard.size());
        for (std::uint64_t i = begin; i < end; ++i)
            both(hard[i], ref);
    });
}

// How far v lies from the nearest midpoint between doubles, in units in the last place: v at 160
// bits, |v| 2^(53 - E) for |v| in [2^(E-1), 2^E) has its integer part the double below and its
// fraction 1/2 at the midpoint.
double distanceToMidpoint(mpfr_t v) {
    mpfr_abs(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, 53 - mpfr_get_exp(v), MPFR_RNDN);
    mpfr_frac(v, v, MPFR_RNDN);
    mpfr_sub_d(v, v, 0.5, MPFR_RNDN);
    return std::fabs(mpfr_get_d(v, MPFR_RNDN));
}

struct Near {
    double distance; // in units in the last place
    double x;
};

// The `keep` drawn doubles of one range whose sine or cosine lies closest to a midpoint, each
// checked against MPFR in every build as it goes.
std::vector<Near> closestInRange(Function f, double low, double high, bool byExponent,
                                 std::uint64_t count, unsigned threads, std::size_t keep,
                                 Tally& tally) {
    constexpr std::uint64_t chunkSize = 1u << 14;
    std::mutex merging;
    std::vector<Near> best;
    runChunks((count + chunkSize - 1) / chunkSize, threads, [&](std::uint64_t c, Reference& ref) {
        Mixer mix{c * 0xd1b54a32d192ed03ull + static_cast<std::uint64_t>(f) + 7};
        mpfr_t v;
        mpfr_init2(v, 160);
        std::vector<Near> mine;
        const std::uint64_t n = std::min(chunkSize, count - c * chunkSize);
        for (std::uint64_t i = 0; i < n; ++i) {
            const double unit = double(mix.next() >> 11) * 0x1p-53;
            const double x = byExponent ? low * std::exp2(unit * std::log2(high / low))
                                        : low + unit * (high - low);
            if (!(x >= low && x < high) || !std::isfinite(x))
                continue;
            mpfr_set_d(v, x, MPFR_RNDN);
            f == Function::sine ? mpfr_sin(v, v, MPFR_RNDN) : mpfr_cos(v, v, MPFR_RNDN);
            mine.push_back({distanceToMidpoint(v), x});
            if (mine.size() > 4 * keep) {
                std::partial_sort(
                    mine.begin(), mine.begin() + keep, mine.end(),
                    [](const Near& a, const Near& b) { return a.distance < b.distance; });
                mine.resize(keep);
            }
        }
        mpfr_clear(v);
        for (const Near& near : mine)
            tally.compareSineCosine(near.x, ref);
        const std::lock_guard<std::mutex> lock(merging);
        best.insert(best.end(), mine.begin(), mine.end());
    });
    std::sort(best.begin(), best.end(),
              [](const Near& a, const Near& b) { return a.distance < b.distance; });
    best.resize(std::min(best.size(), keep));
    return best;
}

void findClosest(std::uint64_t count, unsigned threads, bool print, Tally& tally) {
    const double pi = 3.141592653589793;
    const double max = std::numeric_limits<double>::max();
    struct Range {
        const char* name;
        double low, high;
        bool byExponent;
    };
    const Range ranges[] = {{"[-pi, pi]", -pi, pi, false},
                            {"(pi, 2^10)", std::nextafter(pi, 4.0), 0x1p10, true},
                            {"[2^10, 2^30)", 0x1p10, 0x1p30, true},
                            {"[2^30, max]", 0x1p30, max, true}};
    for (const Range& range : ranges) {
        for (const Function f : {Function::sine, Function::cosine}) {
            for (const Near& near : closestInRange(f, range.low, range.high, range.byExponent,
                                                   count, threads, 8, tally)) {
                if (print)
                    std::printf("%s %-13s %a  2^%.1f ulp from a midpoint\n", nameOf(f), range.name,
                                near.x, std::log2(near.distance));
            }
        }
    }
}

unsigned threadsFrom(int argc, char** argv, int at) {
    if (argc > at)
        return static_cast<unsigned>(std::max(1, std::atoi(argv[at])));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Tally tally;
    const auto start = std::chrono::steady_clock::now();
    if (mode == "floats" && argc <= 3) {
        checkFloats(threadsFrom(argc, argv, 2), 1, tally);
    } else if (mode == "acos" && argc >= 3 && argc <= 4) {
        checkArcCosine(std::strtoull(argv[2], nullptr, 10), 1 << 20, threadsFrom(argc, argv, 3),
                       tally);
    } else if (mode == "doubles" && argc >= 3 && argc <= 4) {
        checkDoubles(std::strtoull(argv[2], nullptr, 10), 1, 8, threadsFrom(argc, argv, 3), tally);
    } else if (mode == "closest" && argc >= 3 && argc <= 4) {
        findClosest(std::strtoull(argv[2], nullptr, 10), threadsFrom(argc, argv, 3), true, tally);
    } else if (mode == "sample" && argc == 2) {
        checkFloats(threadsFrom(argc, argv, 2), 4099, tally); // ~560,000 floats
        checkArcCosine(1u << 18, 1 << 12, threadsFrom(argc, argv, 2), tally);
        checkDoubles(1u << 14, 7, 2, threadsFrom(argc, argv, 2), tally);
        findClosest(1u << 12, threadsFrom(argc, argv, 2), false, tally);
    } else {
        std::fprintf(stderr,
                     "usage: tessarine-verify-rounded-maths floats [THREADS] | doubles COUNT "
                     "[THREADS] | acos COUNT [THREADS] | closest COUNT [THREADS] | sample\n");
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu calls, %llu mismatches, %.1f s\n",
                static_cast<unsigned long long>(tally.calls.load()),
                static_cast<unsigned long long>(tally.mismatches.load()), seconds);
    return tally.mismatches.load() == 0 ? 0 : 1;
}

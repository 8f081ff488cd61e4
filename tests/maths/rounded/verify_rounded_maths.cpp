// tessarine-verify-rounded-maths: our sine, cosine and arc cosine against MPFR's correctly rounded
// ones (MPFR at 53 bits, round to nearest, is the correctly rounded double by definition).
//
//   tessarine-verify-rounded-maths floats [THREADS]      sin and cos of every float with |x| <=
//   512: all of
//                                              [-pi, pi] that the step reaches and the scatter's
//                                              whole radians 0 to 359
//   tessarine-verify-rounded-maths acos COUNT [THREADS]  COUNT quotients drawn as the step draws
//   them, then
//                                              the hard cases near -1, -1/2, 0, 1/2 and 1
//   tessarine-verify-rounded-maths sample                a quick slice of both, for the test suite
//
// Prints progress and time left on stderr, one line per mismatch and a summary on stdout; exit
// status 1 if anything differs, 2 for bad arguments.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mpfr.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
        const double want = ref.of(f, x);
        calls.fetch_add(1, std::memory_order_relaxed);
        if (std::bit_cast<std::uint64_t>(ours) == std::bit_cast<std::uint64_t>(want))
            return;
        mismatches.fetch_add(1);
        const std::lock_guard<std::mutex> lock(printing);
        std::printf("MISMATCH %s(%a) ours %a, correctly rounded %a\n", nameOf(f), x, ours, want);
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
                double s = 0.0;
                double co = 0.0;
                rounded::sineCosine(x, s, co);
                tally.compare(Function::sine, x, s, ref);
                tally.compare(Function::cosine, x, co, ref);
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
                tally.compare(Function::arcCosine, x, rounded::arcCosine(x), ref);
            }
            return;
        }
        const std::uint64_t begin = (c - drawn) * chunkSize;
        const std::uint64_t end = std::min<std::uint64_t>(begin + chunkSize, hard.size());
        for (std::uint64_t i = begin; i < end; ++i) {
            tally.compare(Function::arcCosine, hard[i], rounded::arcCosine(hard[i]), ref);
        }
    });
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
    } else if (mode == "sample" && argc == 2) {
        checkFloats(threadsFrom(argc, argv, 2), 4099, tally); // ~560,000 floats
        checkArcCosine(1u << 18, 1 << 12, threadsFrom(argc, argv, 2), tally);
    } else {
        std::fprintf(stderr,
                     "usage: tessarine-verify-rounded-maths floats [THREADS] | acos COUNT [THREADS]"
                     " | sample\n");
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu calls, %llu mismatches, %.1f s\n",
                static_cast<unsigned long long>(tally.calls.load()),
                static_cast<unsigned long long>(tally.mismatches.load()), seconds);
    return tally.mismatches.load() == 0 ? 0 : 1;
}

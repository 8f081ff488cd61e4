// tessarine-trace: the simulation without a window, printed bit for bit.
// Its output is an interface: other tools and tests compare it byte for byte.
//
//   tessarine-trace state N            the field after the scatter and N steps
//   tessarine-trace points N           the 100 points handed out during step N (N >= 1)
//   tessarine-trace digest N [N...]    one FNV-1a digest of the field per N, in one run
//   tessarine-trace soak N             N steps from the start layout, every value watched
//   tessarine-trace soak-crowded N     the same from a start full of coincident particles
//   tessarine-trace info               what decides the bits of a run, one fact a line
//   tessarine-trace --version          "tessarine-trace x.y.z (commit)"
//   tessarine-trace math sin|cos|acos  our correctly rounded function of each 16-hex-digit
//                                      double bit pattern on stdin, one a line, the same way out
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_facts.h"
#include "math_command.h"
#include "sim/particle_field.h"
#include "sim/state_digest.h"
#include "soak.h"
#include "tools/common/arguments.h"
#include "tools/common/checked_output.h"
#include "tools/common/guarded_main.h"
#include "tools/common/progress.h"
#include "tools/common/version.h"

namespace {

using tessarine::DiscardSink;
using tessarine::ParticleField;
using tessarine::tools::parseCount;
using tessarine::tools::printOutput;
using tessarine::tools::Progress;

constexpr const char* usage =
    "usage: tessarine-trace state N | points N | digest N [N...] | soak N | soak-crowded N"
    " | info | math sin|cos|acos   (N: 0 to 4294967295; points: N >= 1)\n";

// --help and -h: the usage line, then what each verb prints. Each float is its 32 bits as 8 hex
// digits, so that the output is exact and compared byte for byte.
constexpr const char* help =
    "\n"
    "Runs the simulation without a window and prints it bit for bit, one line per item.\n"
    "\n"
    "  state N          the field after the scatter and N steps, per particle:\n"
    "                   \"index x y vx vy red green blue\"\n"
    "  points N         the 100 points handed out during step N:\n"
    "                   \"index red green blue alpha x y\"\n"
    "  digest N [N...]  per N as given: \"N digest\", a 64-bit FNV-1a of the field after N\n"
    "                   steps in 16 hex digits\n"
    "  soak N           N steps from the start layout, every value watched: \"steps N\", the\n"
    "                   largest |x|, |y|, |vx|, |vy| as round-trip decimals, \"finite yes\"\n"
    "  soak-crowded N   the same from a start full of coincident particles\n"
    "  info             what decides the bits of a run (version, compiler, target, maths\n"
    "                   library, vector unit), one \"name: value\" a line\n"
    "  math F           our correctly rounded F (sin, cos or acos) of each double on stdin,\n"
    "                   its bits as 16 hex digits a line; the results the same way\n"
    "  --version        \"tessarine-trace x.y.z (commit)\"; no commit for a tagged release\n"
    "\n"
    "Floats are their 32 bits as 8 hex digits. Status: 0 done; 1 a value stopped being finite,\n"
    "a line given to math is not 16 hex digits or its input cannot be read, the output cannot\n"
    "be written, or memory ran out; 2 bad arguments.\n";

unsigned hexBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

class PrintSink final : public tessarine::PointSink {
public:
    void emitPoint(float red, float green, float blue, float alpha, float x, float y) override {
        printOutput("%zu %08x %08x %08x %08x %08x %08x\n", index_++, hexBits(red), hexBits(green),
                    hexBits(blue), hexBits(alpha), hexBits(x), hexBits(y));
    }

private:
    std::size_t index_ = 0;
};

// Runs the field forward from `done` steps to `target` steps, showing progress on long runs.
void advance(ParticleField& field, std::uint64_t& done, std::uint64_t target, Progress& progress) {
    DiscardSink sink;
    while (done < target) {
        field.stepFrame(sink);
        progress.advance(++done);
    }
}

int runState(std::uint32_t steps) {
    ParticleField field;
    field.scatterParticles();
    std::uint64_t done = 0;
    {
        Progress progress(steps, "steps");
        advance(field, done, steps, progress);
    }
    for (std::size_t i = 0; i < field.particles.size(); ++i) {
        const auto& p = field.particles[i];
        printOutput("%zu %08x %08x %08x %08x %08x %08x %08x\n", i, hexBits(p.x), hexBits(p.y),
                    hexBits(p.vx), hexBits(p.vy), hexBits(p.red), hexBits(p.green),
                    hexBits(p.blue));
    }
    return 0;
}

int runPoints(std::uint32_t step) {
    ParticleField field;
    field.scatterParticles();
    std::uint64_t done = 0;
    {
        Progress progress(step, "steps");
        advance(field, done, step - 1u, progress);
    }
    PrintSink sink;
    field.stepFrame(sink);
    return 0;
}

int runDigest(const std::vector<std::uint32_t>& counts) {
    std::vector<std::uint32_t> targets = counts;
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

    ParticleField field;
    field.scatterParticles();
    std::map<std::uint32_t, std::uint64_t> digests;
    std::uint64_t done = 0;
    {
        Progress progress(targets.back(), "steps");
        for (const std::uint32_t target : targets) {
            advance(field, done, target, progress);
            digests[target] = tessarine::stateDigest(field);
        }
    }
    for (const std::uint32_t n : counts) {
        printOutput("%u %016llx\n", n, static_cast<unsigned long long>(digests[n]));
    }
    return 0;
}

// The largest magnitudes as round-trip decimals, then whether every value stayed finite.
int runSoak(ParticleField field, std::uint32_t steps) {
    tessarine::tools::SoakReport report;
    {
        Progress progress(steps, "steps");
        report = tessarine::tools::soak(field, steps, &progress);
    }
    printOutput("steps %llu\n", static_cast<unsigned long long>(report.steps));
    printOutput("largest |x| %.9g\nlargest |y| %.9g\n", report.largestX, report.largestY);
    printOutput("largest |vx| %.9g\nlargest |vy| %.9g\n", report.largestVx, report.largestVy);
    if (!report.nonFinite) {
        printOutput("finite yes\n");
        return 0;
    }
    const auto& where = *report.nonFinite;
    printOutput("finite no: particle %zu %s after step %llu\n", where.particle, where.field,
                static_cast<unsigned long long>(where.step));
    std::fprintf(stderr, "tessarine-trace: particle %zu %s is not finite after step %llu\n",
                 where.particle, where.field, static_cast<unsigned long long>(where.step));
    return 1;
}

ParticleField scatteredField() {
    ParticleField field;
    field.scatterParticles();
    return field;
}

int badArguments() {
    std::fputs(usage, stderr);
    return 2;
}

int run(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "info") {
        tessarine::tools::printBuildFacts();
        return 0;
    }
    if (argc < 3) {
        return badArguments();
    }
    const std::string_view verb = argv[1];
    if (verb == "math") {
        const int status = argc == 3 ? tessarine::tools::runMath(argv[2], stdin) : 2;
        return status == 2 ? badArguments() : status;
    }
    std::vector<std::uint32_t> counts;
    for (int i = 2; i < argc; ++i) {
        const std::optional<std::uint32_t> n = parseCount(argv[i]);
        if (!n) {
            return badArguments();
        }
        counts.push_back(*n);
    }

    if (verb == "state" && counts.size() == 1) {
        return runState(counts[0]);
    }
    if (verb == "points" && counts.size() == 1 && counts[0] >= 1) {
        return runPoints(counts[0]);
    }
    if (verb == "digest") {
        return runDigest(counts);
    }
    if (verb == "soak" && counts.size() == 1) {
        return runSoak(scatteredField(), counts[0]);
    }
    if (verb == "soak-crowded" && counts.size() == 1) {
        return runSoak(tessarine::tools::crowdedField(), counts[0]);
    }
    return badArguments();
}

// The output is checked whatever the run's own status: a soak that found a non-finite value
// still has to say so in full.
int traceMain(int argc, char** argv) {
    if (tessarine::tools::asksForVersion(argc, argv)) {
        return tessarine::tools::printVersion("tessarine-trace");
    }
    const std::string_view first = argc == 2 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        printOutput("%s%s", usage, help);
    }
    const int status = first == "--help" || first == "-h" ? 0 : run(argc, argv);
    std::string whyNot;
    if (!tessarine::tools::closeOutput(whyNot)) {
        std::fprintf(stderr, "tessarine-trace: cannot write the output: %s\n", whyNot.c_str());
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return tessarine::tools::runGuarded("tessarine-trace", traceMain, argc, argv);
}

// tessarine-vector-widths: the step's vector maths at each lane width on a fixed sample, held to
// one another bit for bit. Prints how many values each function took and a digest of the bits,
// which every target has to match, then the widths it compared. Status 1 if any two differed.
#include <cstdio>

#include "vector_widths.h"

int main() {
    using namespace tessarine::maths_check;
    const std::vector<WidthWork> works = widthWorks();
    // About 2.1 million angles and a million quotients: seconds under qemu, every range reached.
    const WidthReport angles = compareSineCosineWidths(works, 1021);
    const WidthReport quotients = compareArcCosineWidths(works, 1'000'000, 1'000);
    std::printf("sin: %llu values, digest %016llx\n",
                static_cast<unsigned long long>(angles.values),
                static_cast<unsigned long long>(angles.sineDigest));
    std::printf("cos: %llu values, digest %016llx\n",
                static_cast<unsigned long long>(angles.values),
                static_cast<unsigned long long>(angles.cosineDigest));
    std::printf("acos: %llu values, digest %016llx\n",
                static_cast<unsigned long long>(quotients.values),
                static_cast<unsigned long long>(quotients.arcCosineDigest));
    std::printf("lanes compared:");
    for (const WidthWork& work : works) {
        std::printf(" %s", work.name.c_str());
    }
    std::printf("\n");
    const unsigned long long differing = angles.differing + quotients.differing;
    if (differing != 0) {
        std::fprintf(stderr, "tessarine-vector-widths: %llu values differ between widths\n",
                     differing);
        return 1;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

#include "failing_allocations.h"

#include <filesystem>

#include "temporary_directory.h"

namespace tessarine::test_support {

bool failingAllocatorUsable(std::string& whyNot) {
#if defined(__SANITIZE_ADDRESS__)
    whyNot = "AddressSanitizer's allocator must come first: no allocator can be preloaded";
    return false;
#else
    whyNot.clear();
    return true;
#endif
}

int sweepFailingAllocations(const AllocationSweep& sweep,
                            const std::function<void(int k, const Environment&)>& run) {
    const TemporaryDirectory folder("tessarine-allocations");
    const std::string note = folder.file("failed");
    int failed = 0;
    for (int k = 1; k <= sweep.limit; ++k) {
        std::filesystem::remove(note);
        Environment environment = {
            {"LD_PRELOAD", sweep.preload},
            {"TESSARINE_FAIL_ALLOCATION", std::to_string(k) + (sweep.onward ? "+" : "")},
            {"TESSARINE_FAIL_ALLOCATION_NOTE", note}};
        if (!sweep.skip.empty()) {
            environment.push_back({"TESSARINE_FAIL_ALLOCATION_SKIP", sweep.skip});
        }
        run(k, environment);
        if (!std::filesystem::exists(note)) {
            break;
        }
        ++failed;
    }
    return failed;
}

} // namespace tessarine::test_support

// The node tracer of the browser build names the same version as the native tools, worked out by
// the same build script from the same tree (run `make web` again after a commit).
#include <gtest/gtest.h>

#include "child_process.h"
#include "tessarine_version.h"

namespace tessarine {
namespace {

TEST(WebVersion, TheNodeTracerPrintsItsNameAndVersionWithStatus0) {
    const test_support::ProcessResult result = test_support::runBounded(
        NODE, {WEB_TRACE_SCRIPT, "--version"}, {}, test_support::Milliseconds(60000));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, std::string("tessarine-trace ") + TESSARINE_VERSION + "\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
} // namespace tessarine

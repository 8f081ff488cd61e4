// The version the tools name, and how cmake/version.cmake works it out of a source tree: with
// git, from an archive that git filled in, and from neither.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "child_process.h"
#include "run_process.h"
#include "temporary_directory.h"
#include "tessarine_version.h"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test_support::Milliseconds;
using test_support::ProcessResult;
using test_support::readFile;
using test_support::runBounded;
using test_support::runProcess;
using test_support::TemporaryDirectory;

TEST(Version, IsTheProjectsWithTheCommitUnlessTagged) {
    const std::string text = TESSARINE_VERSION;
    const std::string version = PROJECT_VERSION;
    ASSERT_EQ(text.rfind(version, 0), 0u) << text;
    if (text != version) {
        EXPECT_EQ(text.substr(version.size(), 2), " (") << text;
        EXPECT_EQ(text.back(), ')') << text;
        EXPECT_GT(text.size(), version.size() + 3) << text;
    }
}

TEST(Version, EachToolPrintsItsNameAndTheVersionOnStdoutWithStatus0) {
    for (const auto& [binary, name] : std::vector<std::pair<std::string, std::string>>{
             {TRACE_BINARY, "tessarine-trace"}, {CAPTURE_BINARY, "tessarine-capture"}}) {
        SCOPED_TRACE(name);
        const ProcessResult result = runProcess(binary, {"--version"});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, name + " " + TESSARINE_VERSION + "\n");
        EXPECT_EQ(result.err, "");
        // Anything after the flag is a bad command line, as with --help.
        const ProcessResult extra = runProcess(binary, {"--version", "1"});
        EXPECT_EQ(extra.exitStatus, 2);
        EXPECT_EQ(extra.out, "");
    }
}

TEST(Version, InfoNamesItFirst) {
    const ProcessResult result = runProcess(TRACE_BINARY, {"info"});
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              std::string("version: tessarine ") + TESSARINE_VERSION);
}

// A source tree of the version script's own: a folder, made a repository on request.
class VersionScript : public ::testing::Test {
protected:
    ProcessResult git(const std::vector<std::string>& arguments, const fs::path& where) {
        std::vector<std::string> command{"-C", where.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runBounded("git", command, gitIdentity(), Milliseconds(30000));
    }
    void commitAll(const fs::path& where, const std::string& message) {
        ASSERT_EQ(git({"add", "-A"}, where).exitStatus, 0);
        ASSERT_EQ(git({"commit", "-q", "-m", message}, where).exitStatus, 0);
    }
    std::string head(const fs::path& where) {
        std::string out = git({"rev-parse", "--short=7", "HEAD"}, where).out;
        return out.substr(0, out.find('\n'));
    }
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The header the script writes for the tree at `source`, reduced to its version text.
    std::string versionOf(const fs::path& source) {
        const std::string output = folder_.file("out/tessarine_version.h");
        const ProcessResult run =
            runProcess(CMAKE_COMMAND, {"-DSOURCE_DIR=" + source.string(), "-DVERSION=1.2.3",
                                       "-DOUTPUT=" + output, "-P", VERSION_SCRIPT});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::string header = readFile(output);
        const std::string marker = "#define TESSARINE_VERSION \"";
        const std::size_t at = header.find(marker);
        if (at == std::string::npos) {
            return "no version in: " + header;
        }
        const std::size_t start = at + marker.size();
        return header.substr(start, header.find('"', start) - start);
    }
    bool haveGit() {
        return runBounded("git", {"--version"}, {}, Milliseconds(10000)).exitStatus == 0;
    }

    TemporaryDirectory folder_{"tessarine-version"};
    const fs::path tree_ = folder_.file("tree");

private:
    static test_support::ChildOptions gitIdentity() {
        test_support::ChildOptions options;
        options.setEnvironment = {{"GIT_AUTHOR_NAME", "t"},     {"GIT_AUTHOR_EMAIL", "t@t"},
                                  {"GIT_COMMITTER_NAME", "t"},  {"GIT_COMMITTER_EMAIL", "t@t"},
                                  {"GIT_CONFIG_NOSYSTEM", "1"}, {"HOME", "/nonexistent"}};
        return options;
    }
};

// The cases that make repositories of their own, where git is there to make them.
class GitVersionScript : public VersionScript {
protected:
    void SetUp() override {
        if (!haveGit()) {
            GTEST_SKIP() << "no git";
        }
    }
};

// An unpacked source: git archive fills in cmake/commit.txt; a copy of the tree does not.
TEST_F(VersionScript, WithoutGitTheArchivesCommitOrUnknown) {
    fs::create_directories(tree_);
    EXPECT_EQ(versionOf(tree_), "1.2.3 (unknown commit)");
    write(tree_ / "cmake/commit.txt", "$Format:%h$\n");
    EXPECT_EQ(versionOf(tree_), "1.2.3 (unknown commit)");
    write(tree_ / "cmake/commit.txt", "0a1b2c3\n");
    EXPECT_EQ(versionOf(tree_), "1.2.3 (0a1b2c3)");
}

TEST_F(GitVersionScript, FromGitTheCommitUnlessTheReleaseTagIsAtACleanHead) {
    ASSERT_EQ(git({"init", "-q", tree_.string()}, folder_.file("")).exitStatus, 0);
    write(tree_ / "file", "one\n");
    commitAll(tree_, "one");
    EXPECT_EQ(versionOf(tree_), "1.2.3 (" + head(tree_) + ")");

    ASSERT_EQ(git({"tag", "v1.2.3"}, tree_).exitStatus, 0);
    EXPECT_EQ(versionOf(tree_), "1.2.3");
    write(tree_ / "file", "changed\n");
    EXPECT_EQ(versionOf(tree_), "1.2.3 (v1.2.3-dirty)");
    commitAll(tree_, "two");
    EXPECT_EQ(versionOf(tree_), "1.2.3 (v1.2.3-1-g" + head(tree_) + ")");
    // Only a vN tag is a release's: another name describes nothing.
    ASSERT_EQ(git({"tag", "nightly"}, tree_).exitStatus, 0);
    EXPECT_EQ(versionOf(tree_), "1.2.3 (v1.2.3-1-g" + head(tree_) + ")");
}

// A source tree unpacked inside some other repository must not take that one's commit.
TEST_F(GitVersionScript, ATreeInsideAnotherRepositoryIsNotDescribedByIt) {
    ASSERT_EQ(git({"init", "-q", tree_.string()}, folder_.file("")).exitStatus, 0);
    write(tree_ / "unpacked/cmake/commit.txt", "0a1b2c3\n");
    commitAll(tree_, "outer");
    EXPECT_EQ(versionOf(tree_ / "unpacked"), "1.2.3 (0a1b2c3)");
}

// This tree's own rule: git archive writes the commit into cmake/commit.txt.
TEST_F(GitVersionScript, AnArchiveOfThisTreeCarriesItsCommit) {
    if (git({"rev-parse", "HEAD"}, SOURCE_FOLDER).exitStatus != 0) {
        GTEST_SKIP() << "the source tree is no git repository";
    }
    const std::string archive = folder_.file("source.tar");
    ASSERT_EQ(git({"archive", "-o", archive, "HEAD", "cmake/commit.txt"}, SOURCE_FOLDER).exitStatus,
              0);
    fs::create_directories(tree_);
    ASSERT_EQ(runBounded("tar", {"-xf", archive, "-C", tree_.string()}, {}, Milliseconds(30000))
                  .exitStatus,
              0);
    const std::string full = git({"rev-parse", "HEAD"}, SOURCE_FOLDER).out;
    const std::string version = versionOf(tree_);
    ASSERT_EQ(version.rfind("1.2.3 (", 0), 0u) << version;
    const std::string commit = version.substr(7, version.size() - 8);
    EXPECT_GE(commit.size(), 7u) << version;
    EXPECT_EQ(full.rfind(commit, 0), 0u) << version << " is not a commit of " << full;
}

// Rewritten only when the text changes, so that a build with nothing new recompiles nothing.
TEST_F(VersionScript, LeavesAnUnchangedHeaderAlone) {
    fs::create_directories(tree_);
    versionOf(tree_);
    const fs::path output = folder_.file("out/tessarine_version.h");
    const auto before = fs::last_write_time(output) - std::chrono::hours(1);
    fs::last_write_time(output, before);
    EXPECT_EQ(versionOf(tree_), "1.2.3 (unknown commit)");
    EXPECT_EQ(fs::last_write_time(output), before);
}

} // namespace
} // namespace tessarine

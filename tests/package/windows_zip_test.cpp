// The Windows zip as a user gets it: unpacked by unzip into a fresh folder outside the build tree,
// its files and their line ends checked, the programs' imports read by objdump, and both programs
// run from there under Wine: the tracer gives this build's bits, the program asks its question.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_case.h"
#include "run_process.h"
#include "temporary_directory.h"
#include "tessarine_version.h"
#include "wine_environment.h"

namespace tessarine::e2e {

std::string programUnderTest() {
    return UNPACKED_PROGRAM; // tessarine.exe from the unpacked zip, under Wine
}

namespace {

namespace fs = std::filesystem;
using test_support::Milliseconds;
using test_support::ProcessResult;
using test_support::readFile;
using test_support::runBounded;

const std::string folderName = "tessarine-" + std::string(PROJECT_VERSION) + "-win32";

// The zip unpacked once per test process, by unzip, into a folder of its own under /tmp.
struct Unpacked {
    Unpacked() {
        unzip =
            runBounded("unzip", {"-q", WINDOWS_ZIP, "-d", top.file("")}, {}, Milliseconds(60000));
        setenv("TESSARINE_UNPACKED", folder.c_str(), 1); // for the program's wrapper
    }
    test_support::TemporaryDirectory top{"tessarine-win32-zip"};
    std::string folder = top.file(folderName);
    ProcessResult unzip;
};

class WindowsZip : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(zip().unzip.exitStatus, 0) << "unzip " WINDOWS_ZIP ": " << zip().unzip.err;
    }
    static const Unpacked& zip() {
        static const Unpacked unpacked;
        return unpacked;
    }
    static std::string folder() { return zip().folder; }
};

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

ProcessResult underWine(const std::string& program, const std::vector<std::string>& arguments) {
    windows::useTestWine();
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runBounded(WINE, command, {}, Milliseconds(120000));
}

TEST_F(WindowsZip, HoldsOneFolderOfBothProgramsTheReadmeAndTheLicence) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(zip().top.file(""))) {
        names.insert(fs::relative(entry.path(), zip().top.file("")).string());
    }
    const std::set<std::string> expected = {
        folderName, folderName + "/LICENSE.txt", folderName + "/README.txt",
        folderName + "/tessarine-trace.exe", folderName + "/tessarine.exe"};
    EXPECT_EQ(names, expected);
}

// Notepad before Windows 10 shows a file of bare line feeds as one line.
TEST_F(WindowsZip, ItsTextFilesEndEveryLineWithCrLf) {
    for (const char* name : {"README.txt", "LICENSE.txt"}) {
        SCOPED_TRACE(name);
        const std::string text = readFile(folder() + "/" + name);
        ASSERT_GT(std::count(text.begin(), text.end(), '\n'), 5);
        EXPECT_EQ(text.find("\r\r"), std::string::npos);
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at byte " << at;
        }
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(withoutCarriageReturns(readFile(folder() + "/LICENSE.txt")), readFile(LICENSE_FILE));
    const std::string readme = readFile(folder() + "/README.txt");
    EXPECT_NE(readme.find("Tessarine " PROJECT_VERSION " for Windows"), std::string::npos);
}

// What the loader must find besides the program: only DLLs that come with every Windows.
TEST_F(WindowsZip, TheProgramsImportOnlyWindowsOwnDlls) {
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll",
                                          "opengl32.dll", "glu32.dll",  "msvcrt.dll"};
    for (const char* name : {"tessarine.exe", "tessarine-trace.exe"}) {
        SCOPED_TRACE(name);
        const ProcessResult dump = runBounded(
            "i686-w64-mingw32-objdump", {"-p", folder() + "/" + name}, {}, Milliseconds(30000));
        ASSERT_EQ(dump.exitStatus, 0) << dump.err;
        EXPECT_NE(dump.out.find("file format pei-i386"), std::string::npos);
        std::istringstream lines(dump.out);
        int imports = 0;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find("DLL Name: ");
            if (at != std::string::npos) {
                std::string dll = line.substr(at + 10);
                std::transform(dll.begin(), dll.end(), dll.begin(), ::tolower);
                EXPECT_TRUE(system.count(dll)) << "imports " << dll;
                ++imports;
            }
        }
        EXPECT_GE(imports, 2);
        // Stripped: no symbol table, nor debugging sections, ship in the zip.
        EXPECT_EQ(dump.out.find(".debug_"), std::string::npos);
    }
}

TEST_F(WindowsZip, TheTracerNamesItsVersionAndGivesTheLinuxBits) {
    const ProcessResult version = underWine(folder() + "/tessarine-trace.exe", {"--version"});
    EXPECT_EQ(version.exitStatus, 0) << version.err;
    EXPECT_EQ(withoutCarriageReturns(version.out),
              std::string("tessarine-trace ") + TESSARINE_VERSION + "\n");
    const ProcessResult windows = underWine(folder() + "/tessarine-trace.exe", {"digest", "1000"});
    const ProcessResult linux = test_support::runProcess(TRACE_BINARY, {"digest", "1000"});
    ASSERT_EQ(linux.exitStatus, 0);
    EXPECT_EQ(windows.exitStatus, 0) << windows.err;
    EXPECT_EQ(withoutCarriageReturns(windows.out), linux.out);
}

// The program from the unpacked folder, in an X server of the case's own, up to its first box.
class UnpackedProgram : public ProgramCase {
protected:
    void SetUp() override {
        ASSERT_EQ(WindowsZip::zip().unzip.exitStatus, 0) << WindowsZip::zip().unzip.err;
        windows::useTestWine();
        windows::restartWineServer();
    }
    void TearDown() override {
        ProgramCase::TearDown();
        windows::restartWineServer();
    }
};

TEST_F(UnpackedProgram, StartsAndAsksItsQuestion) {
    START_OR_SKIP(startDesktop(true));
    launch();
    EXPECT_NE(client_->waitForWindow(startQuestion, Milliseconds(60000)), 0u)
        << client_->describeWindows();
}

} // namespace
} // namespace tessarine::e2e

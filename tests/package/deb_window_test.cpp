// The .deb's desktop entry and the window its program opens belong together: a desktop ties a
// running window to its entry (the menu's name and icon, the taskbar's grouping) by the entry's
// StartupWMClass, which must be the class (WM_CLASS) the window really has. The package is
// unpacked by dpkg-deb into a folder of its own and its program run from there on a desktop.
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "child_process.h"
#include "program_case.h"
#include "temporary_directory.h"

namespace tessarine::e2e {
namespace {

using test_support::Milliseconds;

struct Unpacked {
    Unpacked() {
        result = test_support::runBounded("dpkg-deb", {"-x", DEB_FILE, top.file("")}, {},
                                          Milliseconds(60000));
    }
    test_support::TemporaryDirectory top{"tessarine-deb-window"};
    test_support::ProcessResult result;
};

const Unpacked& unpacked() {
    static const Unpacked once;
    return once;
}

// The value of `key` in the entry's [Desktop Entry] group; empty when it has none.
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
        } else if (inGroup && line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

} // namespace

std::string programUnderTest() {
    return unpacked().top.file("usr/bin/tessarine");
}

namespace {

using PackagedWindow = ProgramCase;

TEST_F(PackagedWindow, TheDesktopEntrysStartupWMClassIsTheClassOfTheWindowItsProgramOpens) {
    ASSERT_EQ(unpacked().result.exitStatus, 0)
        << "dpkg-deb -x " DEB_FILE ": " << unpacked().result.err;
    const std::string entry =
        test_support::readFile(unpacked().top.file("usr/share/applications/tessarine.desktop"));
    const std::string startupClass = entryValue(entry, "StartupWMClass");
    ASSERT_FALSE(startupClass.empty()) << entry;
    EXPECT_EQ(entryValue(entry, "Exec"), "tessarine") << "the program in usr/bin, by name";

    START_OR_SKIP(startDesktop(true));
    const WindowId window = launchAnswering("Escape"); // No: a window
    ASSERT_NE(window, 0u);
    EXPECT_EQ(client_->classOf(window), startupClass);
    EXPECT_EQ(endWithEscape(window), escapeKeyCode);
}

} // namespace
} // namespace tessarine::e2e

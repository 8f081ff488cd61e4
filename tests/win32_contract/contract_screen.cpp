// Runs a contract program on an X server of its own with a window manager (Xvfb and jwm), as
// the SDL layer and Wine need one: `contract_screen [--wine-session SCRIPT] PROGRAM [ARGUMENT...]`.
// With a Wine session script, Wine's server is restarted before and after, so that Wine's desktop
// belongs to this server and goes with it. Prints the program's output; answers its status.
#include "child_process.h"
#include "temporary_directory.h"
#include "x_server.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tessarine;

namespace {

constexpr test_support::Milliseconds runLimit{120000};

int restartWine(const std::string& script) {
    return test_support::runBounded(script, {"restart"}, {}, test_support::Milliseconds(60000))
        .exitStatus;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string wineSession;
    if (arguments.size() >= 2 && arguments[0] == "--wine-session") {
        wineSession = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty()) {
        std::fprintf(stderr, "usage: contract_screen [--wine-session SCRIPT] PROGRAM [ARG...]\n");
        return 2;
    }
    test_support::TemporaryDirectory folder("tessarine-contract");
    std::string whyNot;
    const auto server = e2e::XServer::startVirtual(folder.path(), {1024, 768}, 24, whyNot);
    const auto manager = server != nullptr
                             ? e2e::WindowManager::start(folder.path(), server->display(), whyNot)
                             : nullptr;
    if (manager == nullptr) {
        std::fprintf(stderr, "contract_screen: no X server with a window manager: %s\n",
                     whyNot.c_str());
        return 1;
    }
    if (!wineSession.empty() && restartWine(wineSession) != 0) {
        std::fprintf(stderr, "contract_screen: Wine's server did not restart\n");
        return 1;
    }
    test_support::ChildOptions options;
    options.setEnvironment = {{"DISPLAY", server->display()}};
    options.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.outputPath = (folder.path() / "out").string();
    options.errorPath = (folder.path() / "err").string();
    const std::string program = arguments.front();
    arguments.erase(arguments.begin());
    test_support::ChildProcess child(program, arguments, options);
    const std::optional<int> status = child.waitFor(runLimit);
    std::fputs(test_support::readFile(options.outputPath).c_str(), stdout);
    std::fputs(test_support::readFile(options.errorPath).c_str(), stderr);
    if (!wineSession.empty()) {
        restartWine(wineSession);
    }
    if (!status) {
        std::fprintf(stderr, "contract_screen: %s did not end within %lld s\n", program.c_str(),
                     static_cast<long long>(runLimit.count() / 1000));
        child.kill();
        return 1;
    }
    return *status;
}

// Flags may come in any order, each at most once; the combinations are checked afterwards.
#include "capture_options.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "output_file.h"
#include "tools/common/arguments.h"

namespace tessarine::capture {
namespace {

using tools::parseCount;

// "A..B" with 1 <= A <= B.
bool parseRange(std::string_view text, CaptureOptions& options) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        return false;
    }
    const auto first = parseCount(text.substr(0, dots));
    const auto last = parseCount(text.substr(dots + 2));
    if (!first || !last || *first < 1 || *first > *last) {
        return false;
    }
    options.first = *first;
    options.last = *last;
    return true;
}

bool positive(std::string_view text, std::uint32_t& value) {
    const auto parsed = parseCount(text);
    if (!parsed || *parsed < 1) {
        return false;
    }
    value = *parsed;
    return true;
}

bool combine(const std::map<std::string_view, std::string_view>& flags, CaptureOptions& options) {
    const bool single = flags.contains("--frame");
    const bool range = flags.contains("--frames");
    const bool toPath = flags.contains("-o");
    const bool toGif = flags.contains("--gif");
    if (single == range || toPath == toGif || (single && (toGif || flags.contains("--every")))) {
        return false;
    }
    options.path = std::string(flags.at(toPath ? "-o" : "--gif"));
    if (options.path.empty()) {
        return false;
    }
    if (single) {
        options.output = Output::pngFile;
        if (!positive(flags.at("--frame"), options.first)) {
            return false;
        }
        options.last = options.first;
        return true;
    }
    options.output = toGif ? Output::gif : Output::pngDirectory;
    return parseRange(flags.at("--frames"), options) &&
           (!flags.contains("--every") || positive(flags.at("--every"), options.every));
}

} // namespace

std::optional<CaptureOptions> parseCaptureOptions(int argc, const char* const* argv) {
    static const std::string_view known[] = {"--frame", "--frames", "--every", "-o", "--gif"};
    std::map<std::string_view, std::string_view> flags;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view flag = argv[i];
        const bool isKnown = std::find(std::begin(known), std::end(known), flag) != std::end(known);
        if (!isKnown || i + 1 >= argc || !flags.emplace(flag, argv[i + 1]).second) {
            return std::nullopt;
        }
    }
    CaptureOptions options;
    if (!combine(flags, options)) {
        return std::nullopt;
    }
    return options;
}

std::string misnamedOutput(const CaptureOptions& options) {
    if (options.output == Output::pngDirectory || !replacesAFile(options.path)) {
        return "";
    }
    const std::string_view ending = options.output == Output::gif ? ".gif" : ".png";
    const std::string_view path = options.path;
    const bool fits =
        path.size() > ending.size() &&
        std::equal(ending.begin(), ending.end(), path.end() - ending.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return fits ? "" : options.path + " does not end in " + std::string(ending);
}

bool asksForHelp(int argc, const char* const* argv) {
    return argc == 2 &&
           (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
}

} // namespace tessarine::capture

// Reads just enough Markdown to follow its links: headings, code blocks, code spans and the
// "](target)" that closes an inline link or picture.
#include "markdown_links.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace tessarine::docs_tests {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool isBlank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

// The lines that are prose, with code blocks blanked out: a fence (```) runs to the next fence,
// and an indented block (four spaces) may start only after a blank line, as in CommonMark.
std::vector<std::string> proseLines(const std::string& text) {
    std::vector<std::string> result;
    bool fenced = false, indented = false, previousBlank = true;
    for (const std::string& line : lines(text)) {
        const bool fence = line.rfind("```", 0) == 0;
        if (fence)
            fenced = !fenced;
        const bool blank = isBlank(line);
        if (!fenced && !fence && !blank)
            indented = line.rfind("    ", 0) == 0 && (previousBlank || indented);
        result.push_back(fence || fenced || indented ? std::string() : line);
        previousBlank = blank;
    }
    return result;
}

std::string withoutCodeSpans(const std::string& line) {
    std::string result;
    bool inSpan = false;
    for (char c : line) {
        if (c == '`')
            inSpan = !inSpan;
        else if (!inSpan)
            result += c;
    }
    return result;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Why the target leads nowhere from the page, or an empty string when it leads somewhere.
std::string whyBroken(const std::filesystem::path& page, const std::string& target) {
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const std::filesystem::path resolved = file.empty() ? page : page.parent_path() / file;
    if (!std::filesystem::exists(resolved))
        return "no such file";
    if (hash == std::string::npos)
        return "";
    if (std::filesystem::is_directory(resolved))
        return "an anchor into a folder";
    const std::vector<std::string> anchors = pageAnchors(readFile(resolved));
    const std::string anchor = target.substr(hash + 1);
    return std::find(anchors.begin(), anchors.end(), anchor) == anchors.end() ? "no such heading"
                                                                              : "";
}

} // namespace

std::string headingAnchor(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
            anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::vector<std::string> pageAnchors(const std::string& text) {
    std::vector<std::string> anchors;
    for (const std::string& line : proseLines(text)) {
        const std::size_t level = line.find_first_not_of('#');
        if (level == 0 || level == std::string::npos || line[level] != ' ')
            continue;
        const std::string base = headingAnchor(line.substr(level + 1));
        std::string anchor = base;
        for (int n = 1; std::find(anchors.begin(), anchors.end(), anchor) != anchors.end(); ++n)
            anchor = base + "-" + std::to_string(n);
        anchors.push_back(anchor);
    }
    return anchors;
}

std::vector<std::string> linkTargets(const std::string& text) {
    std::vector<std::string> targets;
    for (const std::string& prose : proseLines(text)) {
        const std::string line = withoutCodeSpans(prose);
        for (std::size_t at = line.find("]("); at != std::string::npos;
             at = line.find("](", at + 2)) {
            const std::size_t end = line.find(')', at + 2);
            if (end != std::string::npos)
                targets.push_back(line.substr(at + 2, end - at - 2));
        }
    }
    return targets;
}

std::vector<std::string> brokenLinks(const std::filesystem::path& page) {
    std::vector<std::string> broken;
    if (!std::filesystem::is_regular_file(page))
        return {page.string() + ": the page itself is missing"};
    for (const std::string& target : linkTargets(readFile(page))) {
        if (target.find(':') != std::string::npos) // https:, mailto:: not ours to check
            continue;
        const std::string why = whyBroken(page, target);
        if (!why.empty())
            broken.push_back(page.filename().string() + ": " + target + " (" + why + ")");
    }
    return broken;
}

} // namespace tessarine::docs_tests

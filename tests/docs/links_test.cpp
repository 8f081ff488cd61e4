// The README and every page of docs/ link only to files and headings that are there; the checker
// itself is shown to catch a broken link, so the first test cannot pass by finding none.
#include "markdown_links.h"

#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessarine::docs_tests {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(DocsLinks, EveryRelativeLinkAndAnchorResolves) {
    std::vector<fs::path> pages{fs::path(SOURCE_FOLDER) / "README.md"};
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SOURCE_FOLDER) / "docs"))
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    ASSERT_GE(pages.size(), 2u) << "no page in docs/";
    std::vector<std::string> broken;
    std::size_t links = 0;
    for (const fs::path& page : pages) {
        const std::vector<std::string> found = brokenLinks(page);
        broken.insert(broken.end(), found.begin(), found.end());
        std::ifstream in(page);
        links += linkTargets(std::string(std::istreambuf_iterator<char>(in), {})).size();
    }
    EXPECT_GT(links, 0u) << "no link was read at all";
    EXPECT_TRUE(broken.empty()) << joined(broken);
}

TEST(DocsLinks, HeadingAnchorsAreGitHubs) {
    const std::pair<const char*, const char*> cases[] = {
        {"Sine, cosine and arc cosine", "sine-cosine-and-arc-cosine"},
        {"Threads (an earlier experiment, with the step of that time)",
         "threads-an-earlier-experiment-with-the-step-of-that-time"},
        {"`tessarine-trace` and its_verbs", "tessarine-trace-and-its_verbs"},
        {"The 32-bit Windows program", "the-32-bit-windows-program"},
    };
    for (const auto& [heading, anchor] : cases)
        EXPECT_EQ(headingAnchor(heading), anchor) << heading;
    EXPECT_EQ(pageAnchors("# A\n## Notes\n## Notes\n    # not a heading\n"),
              (std::vector<std::string>{"a", "notes", "notes-1"}));
}

// One page per case beside a target page; only the broken ones may be reported.
TEST(DocsLinks, BrokenLinksAreReportedAndCodeIsNot) {
    test_support::TemporaryDirectory folder("docs-links");
    std::ofstream(folder.path() / "target.md") << "# Target\n\n## Its part\n\ntext\n";
    fs::create_directory(folder.path() / "sub");
    struct Case {
        const char* text;
        std::vector<std::string> broken;
    };
    const Case cases[] = {
        {"[t](target.md) [p](target.md#its-part) [s](#here)\n\n## Here\n", {}},
        {"![picture](sub) [web](https://example.org/missing.md)\n", {}},
        {"[t](missing.md)\n", {"page.md: missing.md (no such file)"}},
        {"[t](target.md#no-part)\n", {"page.md: target.md#no-part (no such heading)"}},
        {"see [here](#nowhere)\n", {"page.md: #nowhere (no such heading)"}},
        {"text\n\n    [code](missing.md)\n\n```\n[fenced](missing.md)\n```\n`[span](missing.md)`\n",
         {}},
        {"a paragraph\n    [continued](missing.md)\n", {"page.md: missing.md (no such file)"}},
    };
    for (const Case& c : cases) {
        std::ofstream(folder.path() / "page.md") << c.text;
        EXPECT_EQ(brokenLinks(folder.path() / "page.md"), c.broken) << c.text;
    }
}

} // namespace
} // namespace tessarine::docs_tests

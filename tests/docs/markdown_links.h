// Finds the relative links and anchors of a Markdown page that lead nowhere: a file that is not
// there, or a heading that the target page does not have. Addresses with a scheme (https:, ...)
// are not followed, and nothing inside code (fenced, indented or `inline`) counts as a link.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::docs_tests {

// The anchor GitHub gives a heading: lower case, punctuation dropped, spaces as hyphens.
std::string headingAnchor(const std::string& heading);

// Every anchor of the page's headings, a repeated one numbered as GitHub numbers it ("-1", ...).
std::vector<std::string> pageAnchors(const std::string& text);

// The link targets of the page, in order, as written between the parentheses.
std::vector<std::string> linkTargets(const std::string& text);

// One line per broken link: "page: target (why)".
std::vector<std::string> brokenLinks(const std::filesystem::path& page);

} // namespace tessarine::docs_tests

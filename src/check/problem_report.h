#pragma once
// The problems of a check as a program prints them: one line each in the compiler's
// form, "site.tv:12: error: MESSAGE [CODE]", which editors and CI annotate; or one JSON
// document with the outline's figures and every problem.

#include "check/link_check.h"
#include "platform/failures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ramure {

// The line of problem for the tree file named file; a problem of no line (the site
// folder) names the file alone, and a page no entry reaches names the page in
// siteFolder, as the author gave the folder: "site/docs/old.html: warning: ...".
// Control bytes are written as \xNN.
std::string ProblemLine(const std::string& file, const Problem& problem, const std::string& siteFolder = {});

// A tree file that does not load, as the one problem of its check: an error of code
// "not-loaded" on the failure's line (0 when it names none), its description the message.
Problem LoadFailureProblem(const FileError& failure);

// The figures of the outline that the check's summary line gives.
struct OutlineFigures {
    std::int64_t nodes = 0;
    std::int64_t roots = 0;
    std::int64_t depth = 0;
};

// {"file", "nodes", "roots", "depth", "errors", "warnings",
//  "problems": [{"line", "severity", "code", "message", "url"}, ...]}, indented, with a
// final line end; a page no entry reaches has line 0 and a "page" too, its path relative
// to the site folder. Bytes that are no UTF-8 are replaced, so the document always parses.
std::string ProblemsJson(const std::string& file, const OutlineFigures& figures, const std::vector<Problem>& problems);

} // namespace ramure

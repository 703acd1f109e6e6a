/*
 * Turns a check's problems into text, either one line per problem or a single JSON document for
 * them all. A tree file that fails to load first becomes a Problem through LoadFailureProblem, so
 * both output forms can show it like any other. The functions keep no state between calls.
 */
#include "check/problem_report.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace ramure {

std::string ProblemLine(const std::string& file, const Problem& problem, const std::string& siteFolder)
{
    std::string line;
    if (!problem.page.empty()) {
        // One "/" between the folder and the page, however the folder was written.
        std::string_view folder = siteFolder;
        // Stops at one character so that the root folder survives: "site//" becomes "site", while
        // "/" stays "/".
        while (folder.size() > 1 && folder.back() == '/')
            folder.remove_suffix(1);
        line = folder;
        // With an empty folder, a "/" here would turn the relative page into an absolute path.
        if (!folder.empty() && folder != "/")
            line += '/';
        line += problem.page;
    } else {
        line = file;
    }
    line += ':';
    if (problem.line > 0)
        line += std::to_string(problem.line) + ':';
    line += ' ';
    line += SeverityName(problem.severity);
    line += ": ";
    line += problem.message;
    line += " [" + problem.code + ']';
    // Escaping comes last so that it covers the file name, page and message alike.
    return EscapeControlBytes(line);
}

Problem LoadFailureProblem(const FileError& failure)
{
    Problem problem;
    problem.line = failure.line;
    problem.severity = Severity::Error;
    problem.code = "not-loaded";
    problem.message = failure.description;
    return problem;
}

// The replace handler matters: by default dump throws on a string that is not valid UTF-8.
std::string ProblemsJson(const std::string& file, const OutlineFigures& figures, const std::vector<Problem>& problems)
{
    const ProblemCount count = CountProblems(problems);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Problem& problem : problems) {
        // Pairs that each start with a string make an object, and ordered_json keeps its keys in
        // this order.
        list.push_back({{"line", problem.line},
                        {"severity", SeverityName(problem.severity)},
                        {"code", problem.code},
                        {"message", problem.message},
                        {"url", problem.url}});
        if (!problem.page.empty())
            list.back()["page"] = problem.page;
    }
    const nlohmann::ordered_json document = {{"file", file},
                                             {"nodes", figures.nodes},
                                             {"roots", figures.roots},
                                             {"depth", figures.depth},
                                             {"errors", count.errors},
                                             {"warnings", count.warnings},
                                             {"problems", std::move(list)}};
    // ASCII only: every character past it as \uXXXX, so C1 controls and the line and
    // paragraph separators of a text never reach a terminal raw; a JSON reader sees the same.
    return document.dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

} // namespace ramure

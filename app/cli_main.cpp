// ramure-cli: the editor's file work for build scripts. It loads tree files exactly
// as File, Load does and writes them as File, Save and the menu script export do.

#include "export/menu_script.h"
#include "files/fichiers.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/tree_control.h"
#include "treefile/mod_tv.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace ramure;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const kUsage =
    "Usage: ramure-cli COMMAND ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  export TREE.tv MENU.txt   write the tree as an Ovrel menu script (MENU.txt '-' is standard output)\n"
    "  check TREE.tv             load the tree and print its node count, root count and depth\n"
    "  convert IN.tv OUT.tv      load the tree and save it again\n"
    "\n"
    "Options:\n"
    "  --help                    show this help\n"
    "  --version                 show the version\n"
    "\n"
    "Exit status: 0 success, 1 a file that does not load or cannot be written, 2 a bad command line.\n";

void Report(const std::string& path, const FileError& error)
{
    // An empty path argument names nothing to start the message with.
    std::cerr << (path.empty() ? "ramure-cli" : path) << ':';
    if (error.line > 0)
        std::cerr << error.line << ':';
    std::cerr << ' ' << error.description << '\n';
}

// The tree of the one command this process runs. It is never freed: the process ends
// right after, and giving back a million nodes one by one would only slow the exit.
TreeControl& CommandTree()
{
    static TreeControl* const tree = new TreeControl;
    return *tree;
}

bool Load(TreeControl& tree, const std::string& path)
{
    FileError error;
    if (MOD_tv::LoadTree(tree, path, &error) == 0)
        return true;
    Report(path, error);
    return false;
}

int Export(const std::string& treePath, const std::string& menuPath)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    std::unique_ptr<TextStream> stream;
    FileError error;
    if (menuPath == "-") {
        stream = StandardOutput();
    } else if (Fichiers::CreateTextStream(menuPath, stream, error) != 0) {
        Report(menuPath, error);
        return ExitFailed;
    }
    // A stream left unclosed after a failed write keeps the file that was there.
    if (WriteMenuScript(tree, *stream, &error) != 0 || Fichiers::CloseTextStream(*stream, error) != 0) {
        Report(menuPath == "-" ? "standard output" : menuPath, error);
        return ExitFailed;
    }
    return ExitOk;
}

int Check(const std::string& treePath)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    // The walk's depth counter, summed over the steps, is the level of each node.
    std::int32_t level = 1;
    std::int32_t depth = 0;
    Node current = tree.Nodes().Count() > 0 ? tree.Nodes().Item(1) : Node();
    while (!current.IsEmpty()) {
        depth = std::max(depth, level);
        std::int32_t step = 0;
        current = MOD_tv::NextNode(current, step);
        level += step;
    }
    std::cout << tree.Nodes().Count() << " nodes, " << tree.Nodes().RootCount() << " roots, depth " << depth
              << '\n';
    return ExitOk;
}

int Convert(const std::string& inPath, const std::string& outPath)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, inPath))
        return ExitFailed;
    FileError error;
    if (MOD_tv::SaveTree(tree, outPath, &error) != 0) {
        Report(outPath, error);
        return ExitFailed;
    }
    return ExitOk;
}

int Usage(const std::string& problem)
{
    std::cerr << "ramure-cli: " << problem << "\n\n" << kUsage;
    return ExitUsage;
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return ExitOk;
    }
    if (command == "--version") {
        std::cout << "ramure-cli " << RAMURE_VERSION << '\n';
        return ExitOk;
    }
    const std::size_t operands = args.size() - 1;
    try {
        if (command == "export" && operands == 2)
            return Export(args[1], args[2]);
        if (command == "check" && operands == 1)
            return Check(args[1]);
        if (command == "convert" && operands == 2)
            return Convert(args[1], args[2]);
    } catch (const std::exception& failure) {
        std::cerr << "ramure-cli: " << failure.what() << '\n';
        return ExitFailed;
    }
    if (command == "export" || command == "check" || command == "convert")
        return Usage("wrong number of arguments for " + command);
    return Usage("unknown command '" + command + "'");
}

// What was printed must reach standard output: a full disk or a closed pipe fails the command.
int Flushed(int status)
{
    if (std::cout.flush())
        return status;
    std::cerr << "ramure-cli: standard output: " << DescribeFailure(FailureCode::CannotWrite) << '\n';
    return status == ExitOk ? ExitFailed : status;
}

} // namespace

int main(int argc, char** argv)
{
    return Flushed(Run(std::vector<std::string>(argv + 1, argv + argc)));
}

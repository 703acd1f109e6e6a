// ramure-cli: the editor's file work for build scripts. It loads tree files exactly
// as File, Load does and writes them as File, Save and the menu script export do.

#include "export/menu_script.h"
#include "files/fichiers.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

using namespace ramure;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";

const char* const kUsage =
    "Usage: ramure-cli [--] COMMAND ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  export TREE.tv MENU.txt   write the tree as an Ovrel menu script; MENU.txt may not be TREE.tv\n"
    "  check TREE.tv             load the tree and print its node count, root count and depth\n"
    "  convert IN.tv OUT.tv      load the tree and save it again; OUT.tv may be IN.tv\n"
    "\n"
    "A '-' reads standard input where a tree file is read and writes standard output where\n"
    "a file is written. Give '--' before a file name that starts with '-'.\n"
    "\n"
    "Options:\n"
    "  -h, --help                show this help\n"
    "  --version                 show the version\n"
    "  --                        end the options: all that follows is the command and its files\n"
    "\n"
    "Exit status: 0 success, 1 a file that does not load or cannot be written, 2 a bad command line.\n";

// One line on standard error. Its control bytes are written out: the line may quote a
// tree file or a file name, and those must not drive the terminal.
void Say(const std::string& message)
{
    std::cerr << EscapeControlBytes(message) << '\n';
}

void Report(const std::string& name, const FileError& error)
{
    // An empty path argument names nothing to start the message with.
    std::string message = name.empty() ? "ramure-cli" : name;
    message += ':';
    if (error.line > 0)
        message += std::to_string(error.line) + ':';
    message += ' ';
    message += error.description;
    Say(message);
}

// "-", or a path to the very file, pipe or terminal that standard output is: either way
// the output goes to standard output, which no file beside it may replace.
bool IsStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat named {};
    struct stat output {};
    return !path.empty() && ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0
        && named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

// Whether writing output would replace input: the same file by any path or link.
bool IsSameFile(const std::string& input, const std::string& output)
{
    if (input == "-" || output == "-")
        return false;
    std::error_code failure;
    return std::filesystem::equivalent(input, output, failure) && !failure;
}

// The tree of the one command this process runs. It is never freed: the process ends
// right after, and giving back a million nodes one by one would only slow the exit.
// Under AddressSanitizer it is freed at exit, as LeakSanitizer cannot follow pointers
// through the store's large mappings and would take the nodes' children for leaks.
TreeControl& CommandTree()
{
#if defined(__SANITIZE_ADDRESS__)
    static TreeControl tree;
    return tree;
#else
    static TreeControl* const tree = new TreeControl;
    return *tree;
#endif
}

bool Load(TreeControl& tree, const std::string& path)
{
    FileError error;
    const bool fromStandardInput = path == "-";
    if ((fromStandardInput ? MOD_tv::LoadTreeFrom(tree, *StandardInput(), &error)
                           : MOD_tv::LoadTree(tree, path, &error))
        == 0)
        return true;
    Report(fromStandardInput ? kStandardInput : path, error);
    return false;
}

int Export(const std::string& treePath, const std::string& menuPath)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    std::unique_ptr<TextStream> stream;
    FileError error;
    const bool toStandardOutput = IsStandardOutput(menuPath);
    if (toStandardOutput) {
        stream = StandardOutput();
    } else if (Fichiers::CreateTextStream(menuPath, stream, error) != 0) {
        Report(menuPath, error);
        return ExitFailed;
    }
    // A stream left unclosed after a failed write keeps the file that was there.
    if (WriteMenuScript(tree, *stream, &error) != 0 || Fichiers::CloseTextStream(*stream, error) != 0) {
        Report(toStandardOutput ? kStandardOutput : menuPath, error);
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
    Node current = tree.Nodes().First();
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
    const bool toStandardOutput = IsStandardOutput(outPath);
    if ((toStandardOutput ? MOD_tv::SaveTreeTo(tree, *StandardOutput(), &error)
                          : MOD_tv::SaveTree(tree, outPath, &error))
        != 0) {
        Report(toStandardOutput ? kStandardOutput : outPath, error);
        return ExitFailed;
    }
    return ExitOk;
}

int Usage(const std::string& problem)
{
    Say("ramure-cli: " + problem);
    std::cerr << '\n' << kUsage;
    return ExitUsage;
}

int Run(const std::vector<std::string>& args)
{
    // Options may stand anywhere before "--"; a lone "-" is a file, standard input or output.
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return ExitOk;
        } else if (arg == "--version") {
            std::cout << "ramure-cli " << RAMURE_VERSION << '\n';
            return ExitOk;
        } else {
            return Usage("unknown option '" + arg + "'");
        }
    }
    if (operands.empty())
        return Usage("no command given");
    const std::string& command = operands[0];
    const std::size_t files = operands.size() - 1;
    // Written beside and renamed over it, the tree file would be lost for good.
    if (command == "export" && files == 2 && IsSameFile(operands[1], operands[2]))
        return Usage("export would write the menu script over its own tree file '" + operands[2] + "'");
    try {
        if (command == "export" && files == 2)
            return Export(operands[1], operands[2]);
        if (command == "check" && files == 1)
            return Check(operands[1]);
        if (command == "convert" && files == 2)
            return Convert(operands[1], operands[2]);
    } catch (const std::exception& failure) {
        Say(std::string("ramure-cli: ") + failure.what());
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
    Say(std::string(kStandardOutput) + ": " + DescribeFailure(FailureCode::CannotWrite));
    return status == ExitOk ? ExitFailed : status;
}

} // namespace

int main(int argc, char** argv)
{
    // An interrupted save or export leaves no half-written file beside its target.
    RemoveTemporaryFilesOnSignals();
    return Flushed(Run(std::vector<std::string>(argv + 1, argv + argc)));
}

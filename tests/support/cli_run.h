#pragma once
// ramure-cli run as a build script runs it: its exit status and both outputs. Needs
// RAMURE_CLI_PATH, the program's path, from the test's build.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace ramure::testing {

struct CliRun {
    int exitCode = -1; // -1 when it crashed or did not end
    QByteArray out;
    QByteArray err;
};

inline CliRun RunCli(const QStringList& arguments)
{
    QProcess process;
    process.start(RAMURE_CLI_PATH, arguments);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace ramure::testing

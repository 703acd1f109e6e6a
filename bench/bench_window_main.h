#pragma once
// The main of a benchmark of the window's parts: Qt on its offscreen platform unless told
// otherwise, then every benchmark the command line selects.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace ramure::bench {

inline int RunWindowBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ramure::bench

#pragma once
// A toolkit that records the message boxes it is asked to show.

#include "platform/toolkit.h"

#include <QString>
#include <QStringList>

namespace ramure::testing {

struct RecordingToolkit : ramure::Toolkit {
    // One entry per box: "title|style|text".
    QStringList boxes;

    void Beep() override {}
    void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) override
    {
        boxes << QString::fromStdString(title) + '|' + QString::number(style) + '|' + QString::fromStdString(text);
    }
    void SetMousePointer(std::int32_t) override {}
    void DoEvents() override {}
    std::string ProgramFolder() const override { return {}; }
};

} // namespace ramure::testing

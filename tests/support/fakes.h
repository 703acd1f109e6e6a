#pragma once
// Recording fakes of the toolkit seams: a test sees each beep, message box,
// pointer change, popup and dialog showing, and answers the dialogs itself.

#include "platform/common_dialog.h"
#include "platform/failures.h"
#include "platform/toolkit.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#ifdef RAMURE_FAKES_WITH_QT
#include "qt/qt_toolkit.h"
#include <QMenu>
#endif

namespace ramure::testing {

struct MessageBoxShown {
    std::string text;
    std::int32_t style = 0;
    std::string title;
};

class FakeToolkit : public Toolkit
#ifdef RAMURE_FAKES_WITH_QT
    , public MenuPopup
#endif
{
public:
    int beeps = 0;
    std::vector<MessageBoxShown> boxes;
    std::vector<MousePointer> pointers;
    int pendingEventRuns = 0;
    std::string programFolder = "/opt/ramure/bin";
    std::vector<std::string> popups; // object names of the menus popped up
    // The documents asked about unsaved changes, and the answers to give, in turn; with
    // none left the answer is Discard, so a test that does not care is not held up.
    std::vector<std::string> unsavedQuestions;
    std::deque<UnsavedChoice> unsavedAnswers;
    // The files asked about as changed on disk, and the answers to give, in turn; with none
    // left the answer is Overwrite, as a save did before it asked.
    std::vector<std::string> changedFileQuestions;
    std::deque<ChangedFileChoice> changedFileAnswers;

    // One line per box shown: "title|style|text".
    QStringList BoxLines() const
    {
        QStringList lines;
        for (const MessageBoxShown& box : boxes)
            lines << QString::fromStdString(box.title) + '|' + QString::number(box.style) + '|'
                    + QString::fromStdString(box.text);
        return lines;
    }

    void Beep() override { ++beeps; }
    void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) override
    {
        boxes.push_back({text, style, title});
    }
    void SetMousePointer(MousePointer pointer) override { pointers.push_back(pointer); }
    void DoEvents() override { ++pendingEventRuns; }
    UnsavedChoice AskAboutUnsavedChanges(const std::string& documentName) override
    {
        unsavedQuestions.push_back(documentName);
        if (unsavedAnswers.empty())
            return UnsavedChoice::Discard;
        const UnsavedChoice answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return answer;
    }
    ChangedFileChoice AskAboutChangedFile(const std::string& fileName) override
    {
        changedFileQuestions.push_back(fileName);
        if (changedFileAnswers.empty())
            return ChangedFileChoice::Overwrite;
        const ChangedFileChoice answer = changedFileAnswers.front();
        changedFileAnswers.pop_front();
        return answer;
    }
    std::string ProgramFolder() const override { return programFolder; }
#ifdef RAMURE_FAKES_WITH_QT
    void Popup(QMenu& menu, const QPoint&) override { popups.push_back(menu.objectName().toStdString()); }
#endif
};

// What the dialog held when it was shown.
struct DialogShowing {
    bool save = false;
    std::int32_t flags = 0;
    std::string filter;
    std::string initDir;
    std::string title;
    std::int32_t filterIndex = 0;
    std::string fileName; // the file proposed
    std::string defaultExt;
    bool folder = false; // a folder was asked for
};

class FakeDialog : public CommonDialog {
public:
    // Paths the user picks, one per showing; an empty one (or none left) cancels.
    std::deque<std::string> answers;
    // The filter the user picks at each showing, by its 1-based pair; none left keeps it.
    std::deque<std::int32_t> filterAnswers;
    std::vector<DialogShowing> showings;
    bool fail = false; // every showing fails, as a dialog the system cannot show

    void ShowOpen() override { Show(false); }
    void ShowSave() override { Show(true); }
    void ShowFolder() override { Show(false, true); }

private:
    void Show(bool save, bool folder = false)
    {
        showings.push_back({save, Flags, Filter, InitDir, DialogTitle, FilterIndex, FileName, DefaultExt, folder});
        if (fail)
            Fail(FailureCode::DialogFailed);
        std::string answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // As the real dialog does, a chosen name without an extension gets the default one.
        const auto slash = answer.find_last_of('/');
        const std::string name = slash == std::string::npos ? answer : answer.substr(slash + 1);
        if (!folder && !answer.empty() && !DefaultExt.empty() && name.find('.') == std::string::npos
            && !std::filesystem::is_directory(answer))
            answer += "." + DefaultExt;
        FileName = answer;
        FileTitle = slash == std::string::npos ? answer : answer.substr(slash + 1);
        if (!filterAnswers.empty()) {
            FilterIndex = filterAnswers.front();
            filterAnswers.pop_front();
        }
    }
};

} // namespace ramure::testing

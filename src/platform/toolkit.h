#pragma once
// What the editor needs from the window toolkit beyond its widgets. The Qt side
// lives in qt/; tests hand in recording fakes.

#include <cstdint>
#include <string>

namespace ramure {

// The screen pointer's shapes: the normal one, and the hourglass of a long task.
enum MousePointer : std::int32_t {
    MousePointerDefault = 0,
    MousePointerHourglass = 11,
};

// Critical icon with an OK button only.
inline constexpr std::int32_t MessageBoxCritical = 16;

// The author's answer when unsaved changes are about to be set aside.
enum class UnsavedChoice { Save, Discard, Cancel };
// The author's answer when a save would overwrite what another program wrote to the file.
enum class ChangedFileChoice { Overwrite, SaveAs, Cancel };

class Toolkit {
public:
    virtual ~Toolkit() = default;
    // Sounds the system bell; never fails.
    virtual void Beep() = 0;
    // Shows text in a modal box titled title; style's icon bits (0x70) choose the icon,
    // MessageBoxCritical or none, and OK is the only button. Returns once the user has
    // closed it; the answer is not read.
    virtual void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) = 0;
    // Sets the one pointer of the whole screen, over every window of the program.
    virtual void SetMousePointer(MousePointer pointer) = 0;
    // Asks, modal, whether to save the unsaved changes of the outline named documentName
    // before they are set aside: Save (the default), Discard or Cancel.
    virtual UnsavedChoice AskAboutUnsavedChanges(const std::string& documentName) = 0;
    // Asks, modal, whether to overwrite the file named fileName, which changed on disk since
    // the outline was loaded from it or saved to it: Overwrite, Save As (the default, which
    // loses nothing) or Cancel.
    virtual ChangedFileChoice AskAboutChangedFile(const std::string& fileName) = 0;
    // Runs the window events already queued, then returns.
    virtual void DoEvents() = 0;
    // The folder that holds the program's own executable, without a trailing "/".
    virtual std::string ProgramFolder() const = 0;
};

} // namespace ramure

#pragma once
// What the editor needs from the window toolkit beyond its widgets. The Qt side
// lives in platform/qt; tests hand in recording fakes.

#include <cstdint>
#include <string>

namespace ramure {

inline constexpr std::int32_t MousePointerDefault = 0;
inline constexpr std::int32_t MousePointerHourglass = 11;
// Critical icon with an OK button only.
inline constexpr std::int32_t MessageBoxCritical = 16;

class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual void Beep() = 0;
    // Modal; returns once the user has closed it. The answer is not read.
    virtual void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) = 0;
    // One pointer for the whole screen.
    virtual void SetMousePointer(std::int32_t pointer) = 0;
    // Lets the window events already queued run now.
    virtual void DoEvents() = 0;
    // The folder that holds the program's own executable.
    virtual std::string ProgramFolder() const = 0;
};

} // namespace ramure

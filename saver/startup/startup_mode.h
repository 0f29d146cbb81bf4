#pragma once
// Which of the saver's three windows a run creates, from the host's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TStartupMode : std::uint8_t {
    smNone,        // unknown argument: nothing is created, the program ends at once
    smFullScreen,  // "/s", "/S": the saver window, with the application title set
    smPreview,     // "/p", "/P": the preview inside the host window named by the second argument
    smSettings,    // no argument, or "/c" "/C" with anything after: the settings dialog
};

struct TStartupPlan {
    TStartupMode Mode = smNone;
    // "/c" shows the dialog as soon as it is created; with no argument the message loop
    // shows it as the main window.
    bool ShowSettingsAtOnce = false;
    // The second argument, the host's preview window handle as text (preview mode only).
    std::string PreviewHandleText;
};

// Arguments as SplitCommandLine gives them, the program name first.
TStartupPlan ChooseStartupMode(const std::vector<std::string>& Arguments);

// The preview handle: decimal digits, or hexadecimal after "0x", "0X" or "$". Nothing else is
// accepted (no sign, no blanks), and a value beyond the pointer's range is refused.
std::optional<std::uintptr_t> ParsePreviewHandle(std::string_view Text);

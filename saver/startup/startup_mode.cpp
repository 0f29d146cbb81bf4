/*
 * Chooses the startup mode from the argument after the program name. It also parses the preview
 * handle text as a decimal or hexadecimal integer, refusing any stray character and any value too
 * large for a pointer.
 */
#include "startup_mode.h"

#include <cstdint>

TStartupPlan ChooseStartupMode(const std::vector<std::string>& Arguments) {
    // With no argument the text is empty, and that selects settings.
    const std::string first = Arguments.size() > 1 ? Arguments[1] : std::string();
    TStartupPlan plan;
    if (first == "/s" || first == "/S") {
        plan.Mode = smFullScreen;
    } else if (first == "/p" || first == "/P") {
        plan.Mode = smPreview;
        // A missing handle argument leaves the text empty, which ParsePreviewHandle refuses.
        plan.PreviewHandleText = Arguments.size() > 2 ? Arguments[2] : std::string();
    } else if (first.empty()) {
        plan.Mode = smSettings;
    } else if (first.rfind("/c", 0) == 0 || first.rfind("/C", 0) == 0) {
        plan.Mode = smSettings;
        plan.ShowSettingsAtOnce = true;
    }
    return plan;
}

std::optional<std::uintptr_t> ParsePreviewHandle(std::string_view Text) {
    unsigned base = 10;
    if (Text.starts_with("0x") || Text.starts_with("0X")) {
        base = 16;
        Text.remove_prefix(2);
    } else if (Text.starts_with("$")) {
        base = 16;
        Text.remove_prefix(1);
    }
    // A bare prefix such as "0x" or "$" leaves no digits and is refused.
    if (Text.empty()) {
        return std::nullopt;
    }
    std::uintptr_t value = 0;
    for (const char c : Text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Checked before multiplying: value * base + digit stays within range only while value is
        // at most (UINTPTR_MAX - digit) / base.
        if (value > (UINTPTR_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

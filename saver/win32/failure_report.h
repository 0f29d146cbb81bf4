#pragma once
// How a run that ends by itself says why. A saver may have nobody at its screen, and a message
// box would sit over the desktop picture until someone came, so nothing is shown: each failure
// that ends the program is written to the debugger's output (OutputDebugStringW), one line
// naming what failed, where a debugger or a tool that listens sees it (Wine 8 prints it on its
// channel "seh": WINEDEBUG=warn+seh).

#include <string_view>

// One line "vu.scr: <What>" to the debugger's output, named by the program as such output is
// (it mixes every program's lines; Wine prints it as ANSI text, so the name stays ASCII).
void ReportEndingFailure(std::wstring_view What);

// An exception that reached the start-up's catch. Its text is UTF-8, as our exceptions carry.
void ReportEndingException(std::string_view What);

// From now on the device layer's halts, a crash and std::terminate report themselves before the
// program ends. Call once, first thing in the program.
void ReportFailuresThatEndTheProgram();

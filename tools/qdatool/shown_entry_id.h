#pragma once
// An entry's ID as `qdatool list` shows it. IDs are the archive's code page 932 text, and a
// damaged archive may hold any bytes there: what reaches the terminal must not be able to drive
// it or break the listing's lines.
//
// Each character of the ID comes out in the terminal's encoding (code page 932 on Windows,
// whose console shows the system's texts as they are; UTF-8 elsewhere). A control character
// (C0, DEL or C1, tab and line breaks among them) and every byte that is no character of code
// page 932 come out as \xNN, one escape per byte, in lower-case hexadecimal; a backslash as \\,
// so that each escape reads back one way.

#include <string>
#include <string_view>

std::string ShownEntryID(std::string_view Cp932);

/*
 * Sends each failure that ends the program to the debugger's output as one prefixed line, and
 * installs hooks so the device layer's halts, unhandled exceptions and std::terminate all write
 * through that same line.
 */
#include "failure_report.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "dg_check_result.h"
#include "forms/wide_text.h"
#include "text_conversion.h"

namespace {

std::wstring Hex(std::uint64_t Value) {
    // 24 wide characters hold "0x", up to 16 hex digits of a 64-bit value, and the terminator.
    wchar_t text[24]{};
    std::swprintf(text, std::size(text), L"0x%llX", static_cast<unsigned long long>(Value));
    return text;
}

// A crash: the exception's code and where it happened, then the system's usual handling.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* Exception) {
    const EXCEPTION_RECORD& record = *Exception->ExceptionRecord;
    ReportEndingFailure(L"crash: exception " + Hex(record.ExceptionCode) + L" at " +
                        Hex(reinterpret_cast<std::uintptr_t>(record.ExceptionAddress)));
    return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void ReportTerminate() {
    ReportEndingFailure(L"std::terminate");
    // abort because a terminate handler may not return; the line is written first.
    std::abort();
}

}  // namespace

void ReportEndingFailure(std::wstring_view What) {
    const std::wstring line = L"vu.scr: " + std::wstring(What) + L"\n";
    OutputDebugStringW(line.c_str());
}

void ReportEndingException(std::string_view What) {
    ReportEndingFailure(L"exception: " + WideFromUtf8(What));
}

void ReportFailuresThatEndTheProgram() {
    // The device layer words its failures in code page 932, as its log does.
    SetHaltReporter([](std::string_view Why) {
        // Cp932 text is turned into UTF-8 and then into wide text for the line.
        ReportEndingFailure(L"the graphics device layer halted: " +
                            WideFromUtf8(Utf8FromCp932(Why)));
    });
    // The filter only writes the line and lets the search go on, so the crash still ends the
    // program as usual.
    SetUnhandledExceptionFilter(&ReportCrash);
    std::set_terminate(&ReportTerminate);
}

#pragma once
// The diagnostics log: numbered, indented lines in DGCarad_DebugLog.txt in the program's
// folder, written in blocks of work. Texts are code page 932 bytes and are written as they are.
// Failures are reported through CheckResult (dg_check_result.h), which writes here.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "dg_check_result.h"
#include "dg_debug_option.h"

inline constexpr char DGLogFileName[] = "DGCarad_DebugLog.txt";

// The log's process-wide state: one copy shared by every device component, so the last
// DebugOption assigned by any component decides for all of them.
struct TDGLogState {
    // All three options are in force from program start, before any component sets them.
    bool HaltOnErrorFlag = true;
    bool DebugMessageFlag = true;
    bool DetailedLogFlag = true;
    // Raised and lowered by the log-block functions below.
    std::int32_t LogIndent = 0;
    // Lines written in this run; 0 means the log file has not been touched yet.
    std::int32_t LogLineCount = 0;
    // Where the log file goes; empty means the program's own folder. Only tests set it.
    std::filesystem::path LogFolder;
};

// The one copy. Main thread only: there is no lock.
TDGLogState& DGLogState();

// Back to the program-start values, so each test starts as a fresh run.
void ResetDGLogState();

// EDGLogError: the log file could not be created, opened, written or closed. The log does not
// catch it; it reaches whoever asked for the line.
class EDGLogError : public std::runtime_error {
  public:
    EDGLogError(std::filesystem::path File, const std::string& Reason);

    const std::filesystem::path& File() const { return File_; }

  private:
    std::filesystem::path File_;
};

// Puts Value's options in force for every component (the process-wide flags). The
// component's DebugOption writer stores Value and calls this.
void SetDebugOption(TDGDebugOption Value);

// The file the log is written to.
std::filesystem::path DGLogFilePath();

// printf-style formatting into a std::string, for the log texts whose formats are fixed byte
// strings (code page 932). The compiler checks the arguments against the format.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
DGFormat(const char* Format, ...);

// One line as it goes into the file, without the CR LF: "#%.5d | %s%s" of the line number,
// Indent levels of two blanks (none for 0 or below) and Text.
std::string FormatLogLine(std::int32_t LineNumber, std::int32_t Indent, const std::string& Text);

// Writes one line when dgoDebugMessage is in force. The first line of a run empties the file;
// the file is opened and closed for every line, so it is complete up to the last line even if
// the program dies. Throws EDGLogError when the file cannot be written.
void WriteLog(const std::string& Text);

// A progress line: WriteLog only when dgoDetailedLog is in force too.
void WriteDetailLog(const std::string& Text);

// A block of the log: an empty detail line, the opening line, one more level of indentation;
// then one level less, the closing line and an empty detail line. Not tied to a scope, because
// an aborted block writes no closing lines: AbandonLogBlock only gives the indentation back.
void OpenLogBlock(const std::string& OpeningText);
void CloseLogBlock(const std::string& ClosingText);
void AbandonLogBlock();

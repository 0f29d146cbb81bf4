#include "dg_debug_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "program_folder.h"

namespace {

// The reason of the last failed file operation, as far as the C library says.
std::string LastReason(const char* Operation) {
    const int Error = errno;
    std::string Reason = Operation;
    if (Error != 0) {
        Reason += ": " + std::generic_category().message(Error);
    }
    return Reason;
}

}  // namespace

TDGLogState& DGLogState() {
    // A function-local object: ready before the first use, even from another static's
    // constructor.
    static TDGLogState State;
    return State;
}

void ResetDGLogState() {
    DGLogState() = TDGLogState{};
}

EDGLogError::EDGLogError(std::filesystem::path File, const std::string& Reason)
    : std::runtime_error("cannot write the diagnostics log " +
                         std::string(reinterpret_cast<const char*>(File.u8string().c_str())) +
                         ": " + Reason),
      File_(std::move(File)) {}

void SetDebugOption(TDGDebugOption Value) {
    TDGLogState& State = DGLogState();
    State.HaltOnErrorFlag = Value.Contains(dgoHaltOnError);
    State.DetailedLogFlag = Value.Contains(dgoDetailedLog);
    State.DebugMessageFlag = Value.Contains(dgoDebugMessage);
}

std::filesystem::path DGLogFilePath() {
    const TDGLogState& State = DGLogState();
    if (!State.LogFolder.empty()) {
        return State.LogFolder / DGLogFileName;
    }
    try {
        return ProgramFolder() / DGLogFileName;
    } catch (const std::system_error& Error) {
        throw EDGLogError(DGLogFileName, Error.what());
    }
}

std::string DGFormat(const char* Format, ...) {
    std::va_list Args;
    va_start(Args, Format);
    std::va_list Measure;
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Measure);
    va_end(Measure);
    std::string Text;
    if (Length > 0) {
        // vsnprintf writes a terminating zero too: give it the room, then drop it.
        Text.resize(static_cast<std::size_t>(Length) + 1);
        std::vsnprintf(Text.data(), Text.size(), Format, Args);
        Text.resize(static_cast<std::size_t>(Length));
    }
    va_end(Args);
    return Text;
}

std::string FormatLogLine(std::int32_t LineNumber, std::int32_t Indent, const std::string& Text) {
    std::string Line = DGFormat("#%.5d | ", static_cast<int>(LineNumber));
    for (std::int32_t Level = 0; Level < Indent; ++Level) {
        Line += "  ";
    }
    // Appended, not formatted: a text is bytes and may hold anything, a zero byte included.
    Line += Text;
    return Line;
}

void WriteLog(const std::string& Text) {
    TDGLogState& State = DGLogState();
    if (!State.DebugMessageFlag) {
        return;
    }
    const std::filesystem::path File = DGLogFilePath();
    const bool FirstLine = State.LogLineCount == 0;
    errno = 0;
    std::ofstream Stream(File, std::ios::binary | (FirstLine ? std::ios::trunc : std::ios::app));
    if (!Stream.is_open()) {
        throw EDGLogError(File, LastReason(FirstLine ? "cannot create" : "cannot open"));
    }
    ++State.LogLineCount;
    const std::string Line = FormatLogLine(State.LogLineCount, State.LogIndent, Text) + "\r\n";
    errno = 0;
    Stream.write(Line.data(), static_cast<std::streamsize>(Line.size()));
    // Closing flushes: a full disk shows up here at the latest.
    Stream.close();
    if (Stream.fail()) {
        throw EDGLogError(File, LastReason("cannot write"));
    }
}

void WriteDetailLog(const std::string& Text) {
    if (DGLogState().DetailedLogFlag) {
        WriteLog(Text);
    }
}

void OpenLogBlock(const std::string& OpeningText) {
    WriteDetailLog("");
    WriteDetailLog(OpeningText);
    ++DGLogState().LogIndent;
}

void CloseLogBlock(const std::string& ClosingText) {
    --DGLogState().LogIndent;
    WriteDetailLog(ClosingText);
    WriteDetailLog("");
}

void AbandonLogBlock() {
    --DGLogState().LogIndent;
}

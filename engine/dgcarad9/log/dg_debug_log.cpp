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
    const int error = errno;
    std::string reason = Operation;
    if (error != 0) {
        reason += ": " + std::generic_category().message(error);
    }
    return reason;
}

}  // namespace

TDGLogState& DGLogState() {
    // A function-local object: ready before the first use, even from another static's
    // constructor.
    static TDGLogState state;
    return state;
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
    TDGLogState& state = DGLogState();
    state.HaltOnErrorFlag = Value.Contains(dgoHaltOnError);
    state.DetailedLogFlag = Value.Contains(dgoDetailedLog);
    state.DebugMessageFlag = Value.Contains(dgoDebugMessage);
}

std::filesystem::path DGLogFilePath() {
    const TDGLogState& state = DGLogState();
    if (!state.LogFolder.empty()) {
        return state.LogFolder / DGLogFileName;
    }
    try {
        return ProgramFolder() / DGLogFileName;
    } catch (const std::system_error& error) {
        throw EDGLogError(DGLogFileName, error.what());
    }
}

std::string DGFormat(const char* Format, ...) {
    std::va_list args;
    va_start(args, Format);
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, Format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // vsnprintf writes a terminating zero too: give it the room, then drop it.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), Format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::string FormatLogLine(std::int32_t LineNumber, std::int32_t Indent, const std::string& Text) {
    std::string line = DGFormat("#%.5d | ", static_cast<int>(LineNumber));
    for (std::int32_t level = 0; level < Indent; ++level) {
        line += "  ";
    }
    // Appended, not formatted: a text is bytes and may hold anything, a zero byte included.
    line += Text;
    return line;
}

void WriteLog(const std::string& Text) {
    TDGLogState& state = DGLogState();
    if (!state.DebugMessageFlag) {
        return;
    }
    const std::filesystem::path file = DGLogFilePath();
    const bool firstLine = state.LogLineCount == 0;
    errno = 0;
    std::ofstream stream(file, std::ios::binary | (firstLine ? std::ios::trunc : std::ios::app));
    if (!stream.is_open()) {
        throw EDGLogError(file, LastReason(firstLine ? "cannot create" : "cannot open"));
    }
    ++state.LogLineCount;
    const std::string line = FormatLogLine(state.LogLineCount, state.LogIndent, Text) + "\r\n";
    errno = 0;
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes: a full disk shows up here at the latest.
    stream.close();
    if (stream.fail()) {
        throw EDGLogError(file, LastReason("cannot write"));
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

#pragma once
// A fresh diagnostics-log run per test: the process-wide state back to program start, the log
// file in a scratch folder, and halts recorded instead of ending the test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "scratch_folder.h"

class TDGLogTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetDGLogState();
        DGLogState().LogFolder = Scratch_.Path();
        PreviousHook_ = SetHaltHook([this] {
            ++Halts_;
            // What the log held at the moment of the halt.
            LinesAtHalt_ = LogLines();
        });
    }
    void TearDown() override {
        SetHaltHook(PreviousHook_);
        ResetDGLogState();
    }

    std::filesystem::path LogFile() const { return Scratch_.Path() / DGLogFileName; }

    // The log file's raw bytes; empty when it does not exist.
    std::string LogBytes() const { return ReadBytes(LogFile()); }

    // The log's lines without their CR LF; a last line without CR LF is a failure.
    std::vector<std::string> LogLines() const {
        const std::string bytes = LogBytes();
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "log ends without CR LF: " << bytes.substr(start);
                break;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    TScratchFolder Scratch_;
    int Halts_ = 0;
    std::vector<std::string> LinesAtHalt_;

  private:
    TDGHaltHook PreviousHook_;
};

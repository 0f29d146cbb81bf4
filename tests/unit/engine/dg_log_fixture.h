#pragma once
// A fresh diagnostics-log run per test: the process-wide state back to program start, the log
// file in a scratch folder, and halts recorded instead of ending the test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dg_debug_log.h"
#include "dg_check_result.h"
#include "scratch_folder.h"

class TDGLogTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetDGLogState();
        DGLogState().LogFolder = Scratch.Path();
        PreviousHook = SetHaltHook([this] {
            ++Halts;
            // What the log held at the moment of the halt.
            LinesAtHalt = LogLines();
        });
    }
    void TearDown() override {
        SetHaltHook(PreviousHook);
        ResetDGLogState();
    }

    std::filesystem::path LogFile() const { return Scratch.Path() / DGLogFileName; }

    // The log file's raw bytes; empty when it does not exist.
    std::string LogBytes() const { return ReadBytes(LogFile()); }

    // The log's lines without their CR LF; a last line without CR LF is a failure.
    std::vector<std::string> LogLines() const {
        const std::string Bytes = LogBytes();
        std::vector<std::string> Lines;
        std::size_t Start = 0;
        while (Start < Bytes.size()) {
            const std::size_t End = Bytes.find("\r\n", Start);
            if (End == std::string::npos) {
                ADD_FAILURE() << "log ends without CR LF: " << Bytes.substr(Start);
                break;
            }
            Lines.push_back(Bytes.substr(Start, End - Start));
            Start = End + 2;
        }
        return Lines;
    }

    TScratchFolder Scratch;
    int Halts = 0;
    std::vector<std::string> LinesAtHalt;

  private:
    TDGHaltHook PreviousHook;
};

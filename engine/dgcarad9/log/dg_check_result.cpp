#include "dg_check_result.h"

#include <cstdlib>
#include <utility>

#include "dg_debug_log.h"
#include "dg_names.h"

namespace {

int& ExitCode() {
    static int code = 0;
    return code;
}

TDGHaltHook& HaltHook() {
    static TDGHaltHook hook;
    return hook;
}

TDGHaltReporter& HaltReporter() {
    static TDGHaltReporter reporter;
    return reporter;
}

}  // namespace

int ProgramExitCode() {
    return ExitCode();
}

void SetProgramExitCode(int Code) {
    ExitCode() = Code;
}

TDGHaltHook SetHaltHook(TDGHaltHook Hook) {
    return std::exchange(HaltHook(), std::move(Hook));
}

TDGHaltReporter SetHaltReporter(TDGHaltReporter Reporter) {
    return std::exchange(HaltReporter(), std::move(Reporter));
}

void HaltProgram(std::string_view Why) {
    if (const TDGHaltReporter& reporter = HaltReporter()) {
        reporter(Why);
    }
    if (const TDGHaltHook& hook = HaltHook()) {
        hook();
        return;
    }
    std::exit(ProgramExitCode());
}

std::int32_t CheckResult(std::int32_t Code, std::string_view Msg) {
    if (Code == 0) {
        return 0;
    }
    const std::string line = std::string(Msg) + "(Error Code = " + D3DErrorName(Code) + ")";
    WriteLog(line);
    if (DGLogState().HaltOnErrorFlag) {
        HaltProgram(line);
    }
    return Code;
}

HRESULT CheckHResult(HRESULT Result, std::string_view Msg) {
    return static_cast<HRESULT>(CheckResult(static_cast<std::int32_t>(Result), Msg));
}

void CheckReleased(ULONG RemainingReferences, std::string_view Msg) {
    CheckResult(static_cast<std::int32_t>(RemainingReferences), Msg);
}

void ReportFailure(std::string_view Msg) {
    CheckResult(1, Msg);
}

#pragma once
// CheckResult, the one way the device layer reports a failure, with a named wrapper for each
// kind of result it is given, and what a halt does.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "d3d9_api.h"

// 0 gives 0 and does nothing (and allocates nothing: these run on every lock of a frame). Any
// other code is logged as Msg followed by "(Error Code = name)"; then, with dgoHaltOnError in
// force, the program ends (HaltProgram); otherwise Code is returned and the caller goes on.
std::int32_t CheckResult(std::int32_t Code, std::string_view Msg);

// A Direct3D call's result: a failure is reported under its published name. Returns Result.
HRESULT CheckHResult(HRESULT Result, std::string_view Msg);

// What Release gave back: a reference still held after the last Release is reported, the
// count standing in for the code.
void CheckReleased(ULONG RemainingReferences, std::string_view Msg);

// A failure that has no code of its own (reported as code 1).
void ReportFailure(std::string_view Msg);

// The program's exit code as set so far. Nothing in this system sets one, so a halt ends
// with 0.
int ProgramExitCode();
void SetProgramExitCode(int Code);

// What a halt does. Empty (the default) is the real halt: the normal termination path
// (std::exit: static destructors and atexit handlers run) with the exit code set so far. Tests
// put in a hook that records the halt and returns; CheckResult then goes on as if not halting.
using TDGHaltHook = std::function<void()>;

// Installs Hook and gives back the one it replaces.
TDGHaltHook SetHaltHook(TDGHaltHook Hook);

// What a halt says before the program ends, for a run that has nobody at its screen to tell:
// Why is the failure as the log words it (code page 932), given whether or not the log is on.
// Empty (the default) says nothing; the Windows program reports it to the debugger's output.
using TDGHaltReporter = std::function<void(std::string_view Why)>;

// Installs Reporter and gives back the one it replaces.
TDGHaltReporter SetHaltReporter(TDGHaltReporter Reporter);

// Tells the reporter why, then runs the hook, or ends the program when there is none.
void HaltProgram(std::string_view Why = {});

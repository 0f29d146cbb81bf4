// process-resources NAME: one line for each running process whose file is called NAME (for
// example vu.scr), with what it holds now:
//   <process id> gdi=<GDI objects> user=<USER objects> private=<bytes> working=<bytes>
// Exit 0 when at least one such process runs, 1 when none does, 2 on a wrong command line.
// The soak run samples it to see a saver that grows.

#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

struct TCloseHandle {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, TCloseHandle>;

void PrintResources(DWORD ProcessId) {
    const THandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ProcessId));
    if (!process) {
        return;  // gone in between, or not ours to read
    }
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof(memory));
    std::printf("%lu gdi=%lu user=%lu private=%llu working=%llu\n", ProcessId,
                GetGuiResources(process.get(), GR_GDIOBJECTS),
                GetGuiResources(process.get(), GR_USEROBJECTS),
                static_cast<unsigned long long>(memory.PrivateUsage),
                static_cast<unsigned long long>(memory.WorkingSetSize));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: process-resources NAME\n", stderr);
        return 2;
    }
    const THandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        return 1;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, argv[1]) == 0) {
            PrintResources(entry.th32ProcessID);
            found = true;
        }
    }
    return found ? 0 : 1;
}

// resource-check.exe FILE: what a program file says about itself through the platform's own
// resource functions, in UTF-8, one line each:
//   string1=<string resource 1, empty when there is none>
//   product=<ProductName> version=<FileVersion> description=<FileDescription>
//   icon-sizes=<the sizes of the first icon group's images, comma separated>
// Exit status 1 when the file cannot be loaded.

#include <windows.h>

// After windows.h, which they need.
#include <shellapi.h>
#include <winver.h>

#include <cstdio>
#include <string>

#include <vector>
#include "utf8_output.h"

namespace {
std::wstring VersionValue(const std::vector<char>& Info, const wchar_t* Name) {
    struct TTranslation {
        WORD Language;
        WORD CodePage;
    }* translation = nullptr;
    UINT size = 0;
    // Only the first language and code page pair is used, and the size check makes sure at least
    // one whole pair was returned before it is read.
    if (!VerQueryValueW(Info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof(TTranslation)) {
        return {};
    }
    wchar_t path[128];
    // Each WORD prints as four hex digits, so language 0x0409 with code page 0x04b0 gives the key
    // "040904b0".
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->Language,
             translation->CodePage, Name);
    wchar_t* value = nullptr;
    return VerQueryValueW(Info.data(), path, reinterpret_cast<void**>(&value), &size) && value
               ? std::wstring(value)
               : std::wstring();
}

#pragma pack(push, 2)
// Packing to 2 keeps this at 14 bytes, with BytesInRes at offset 8, matching the packed entries of
// a group icon resource.
struct TGroupIconEntry {
    BYTE Width;
    BYTE Height;
    BYTE ColorCount;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInRes;
    WORD Id;
};
#pragma pack(pop)

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR Name, LONG_PTR Found) {
    *reinterpret_cast<LPWSTR*>(Found) = Name;
    // Returning FALSE stops the enumeration after the first name, so EnumResourceNamesW then
    // reports failure, and that result is ignored.
    return FALSE;
}

std::string IconSizes(HMODULE Module) {
    LPWSTR name = nullptr;
    // Type 14 is RT_GROUP_ICON; name may be a string or an integer identifier, and FindResourceW
    // takes either form.
    EnumResourceNamesW(Module, MAKEINTRESOURCEW(14), FirstName, reinterpret_cast<LONG_PTR>(&name));
    const HRSRC resource = name ? FindResourceW(Module, name, MAKEINTRESOURCEW(14)) : nullptr;
    const HGLOBAL loaded = resource ? LoadResource(Module, resource) : nullptr;
    const auto* group = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!group) {
        return {};
    }
    // The group starts with three WORDs (reserved, type, count), so the count sits at byte 4 and
    // the entries follow at byte 6.
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    const auto* entries = reinterpret_cast<const TGroupIconEntry*>(group + 6);
    std::string sizes;
    for (WORD i = 0; i < count; ++i) {
        if (i > 0) {
            sizes += ',';
        }
        // A width byte of 0 stands for 256 pixels.
        sizes += std::to_string(entries[i].Width ? entries[i].Width : 256);
    }
    return sizes;
}
}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // A wrong argument count exits with 2, which keeps it apart from 1 for a file that cannot be
    // loaded.
    if (!arguments || count != 2) {
        return 2;
    }
    const std::wstring file = arguments[1];
    LocalFree(arguments);
    const HMODULE module = LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return 1;
    }
    const wchar_t* text = nullptr;
    // A buffer size of 0 makes LoadStringW store a pointer to the resource text itself and return
    // its length; that text has no terminator, so the length bounds it.
    const int length = LoadStringW(module, 1, reinterpret_cast<LPWSTR>(&text), 0);
    std::printf("string1=%s\n",
                Utf8(std::wstring(text ? text : L"", length > 0 ? length : 0)).c_str());

    DWORD ignored = 0;
    // Version data is read from the file path, not the module; a size of 0 leaves the vector empty
    // and prints empty fields.
    std::vector<char> info(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    if (!info.empty() &&
        GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data())) {
        std::printf("product=%s version=%s description=%s\n",
                    Utf8(VersionValue(info, L"ProductName")).c_str(),
                    Utf8(VersionValue(info, L"FileVersion")).c_str(),
                    Utf8(VersionValue(info, L"FileDescription")).c_str());
    } else {
        std::printf("product= version= description=\n");
    }
    std::printf("icon-sizes=%s\n", IconSizes(module).c_str());
    FreeLibrary(module);
    return 0;
}

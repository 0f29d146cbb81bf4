// Exercises the settings store the way the Windows programs use it: the shell's Documents
// folder, Japanese folder names, code page 932 file bytes and the atomic replace, then prints
// what it read back so the end-to-end test can compare it with the files in the prefix.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "data_folder.h"
#include "documents_folder.h"
#include "password_record.h"
#include "path_text.h"
#include "saver_settings.h"
#include "settings_file.h"
#include "text_conversion.h"
#include "win32_saver_services.h"

namespace {

void PrintSettings(const char* When, const TSaverSettings& Settings) {
    std::printf("%s flyCount=%d banner=%d text=%s password=%d\n", When, Settings.FlyCount,
                Settings.UseDengon ? 1 : 0, Utf8FromCp932(Settings.DengonText).c_str(),
                Settings.UsePassWord ? 1 : 0);
}

}  // namespace

int main() {
    try {
        const std::filesystem::path dataFolder = DataFolderIn(DocumentsFolder(nullptr));
        std::printf("folder %s\n", Utf8FromPath(dataFolder).c_str());
        PrintSettings("before", ReadSaverSettings(dataFolder));

        TSettings settings;
        settings.FlyCount = 4;
        settings.UseDengon = false;
        settings.DengonText = Cp932FromUtf8("ハエに伝言「こんにちは」");
        settings.UsePassWord = true;
        WriteSettings(dataFolder, settings);

        TPassWordRecord plain;
        const std::string password = "Fly42!";
        plain.Count = static_cast<int32_t>(password.size());
        for (size_t i = 0; i < password.size(); ++i) {
            plain.Codes[i] = static_cast<unsigned char>(password[i]);
        }
        TWin32Clock clock;
        WritePassWordRecord(dataFolder, plain, clock);

        const TSaverSettings after = ReadSaverSettings(dataFolder);
        PrintSettings("after", after);
        std::printf("password-matches=%d\n", after.PassWordText == password ? 1 : 0);
        return 0;
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}

#include "install_plan.h"

#include <system_error>

namespace {
// Lines end with a carriage return alone, as the platform's message box and label break them.
constexpr char LineBreak = '\r';
}  // namespace

std::array<TInstallCopy, 3> InstallCopies(const std::filesystem::path& SourceFolder,
                                          const std::filesystem::path& SystemFolder) {
    const std::filesystem::path data = SystemFolder / "PikoraData";
    return {{
        {SourceFolder / "PikoraData" / "Pikora.qda", data / "Pikora.qda"},
        {SourceFolder / "ReadMe.txt", data / "ReadMe.txt"},
        {SourceFolder / "vu.scr", SystemFolder / "vu.scr"},
    }};
}

bool CopyFileReplacing(const std::filesystem::path& Source, const std::filesystem::path& Target) {
    std::error_code error;
    const bool copied = std::filesystem::copy_file(
        Source, Target, std::filesystem::copy_options::overwrite_existing, error);
    return copied && !error;
}

TInstallResult Install(const std::filesystem::path& SourceFolder,
                       const std::filesystem::path& SystemFolder, const TCopyFile& Copy) {
    TInstallResult result;
    const bool systemFolderNamed = !SystemFolder.empty() && SystemFolder.is_absolute();
    if (systemFolderNamed) {
        std::error_code ignored;  // a folder that cannot be made shows as its copies failing
        std::filesystem::create_directories(SystemFolder / "PikoraData", ignored);
    }
    for (const TInstallCopy& copy : InstallCopies(SourceFolder, SystemFolder)) {
        // Unnamed, the targets would be relative to whatever folder is current: not copied.
        if (!systemFolderNamed || !Copy(copy.Source, copy.Target)) {
            result.Failed.push_back(copy.Source);
        }
    }
    return result;
}

std::string InstallGreeting() {
    return std::string("ピコラのインストールを開始します。") + LineBreak +
           "「インストール」ボタンを押してください。";
}

std::string InstallSucceededMessage() {
    return std::string("ピコラをインストールしました。") + LineBreak +
           "「コントロールパネル」－「画面」(Windows Vista/7 では「個人設定」)－" + LineBreak +
           "「スクリーンセーバー」で" + LineBreak + "「ピコラ」を設定してください。";
}

std::string InstallFailedMessage(const TInstallResult& Result) {
    std::string message = "ピコラのインストールに失敗しました。";
    for (const std::filesystem::path& file : Result.Failed) {
        const auto name = file.u8string();
        message += LineBreak;
        message.append(name.begin(), name.end());
    }
    return message;
}

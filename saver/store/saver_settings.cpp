/*
 * Combines Settei.ini and record.dat into what the saver runs with. The password switch only gates
 * decoding, and UsePassWord follows whether a password actually decoded.
 */
#include "saver_settings.h"

#include "data_folder.h"
#include "password_record.h"
#include "settings_file.h"

TSaverSettings ReadSaverSettings(const std::filesystem::path& DataFolder) {
    const TSettings settings = ReadSettings(SetteiPath(DataFolder));
    TSaverSettings result;
    result.FlyCount = SaverFlyCount(settings.FlyCount);
    result.UseDengon = settings.UseDengon;
    result.DengonText = settings.DengonText;
    // A missing record.dat reads as Count 0, which decodes to no password.
    result.PassWordText =
        DecodePassWord(ReadPassWordRecord(RecordPath(DataFolder)), settings.UsePassWord);
    result.UsePassWord = !result.PassWordText.empty();
    return result;
}

#pragma once
// What the saver window reads while it is created: Settei.ini, then record.dat, both from
// DataFolder, and both only read, never created.

#include <cstdint>
#include <filesystem>
#include <string>

struct TSaverSettings {
    std::int32_t FlyCount = 3;  // SaverFlyCount of the stored value: 0 to MaxSaverFlyCount
    bool UseDengon = true;
    std::string DengonText;  // CP932
    // True exactly when PassWordText holds a password in force: the switch is on and
    // record.dat exists and decodes to a valid password.
    bool UsePassWord = false;
    std::string PassWordText;
};

// Missing Settei.ini (or an empty DataFolder): 3 flies, the board on with the default message,
// no password. record.dat is read only when it exists; without it there is no password,
// whatever the switch says.
TSaverSettings ReadSaverSettings(const std::filesystem::path& DataFolder);

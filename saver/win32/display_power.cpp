/*
 * Turns WM_POWERBROADCAST messages into the console display's state and passes it on: the free
 * function reads the message, and TDisplayPower gives the state to the frame loop, then takes or
 * gives back the timer resolution by whether the loop is drawing afterwards.
 */
#include "display_power.h"

#include <cstddef>
#include <cstring>

std::optional<TDisplayState> DisplayStateOfPowerBroadcast(WPARAM WParam, LPARAM LParam) {
    if (WParam != PBT_POWERSETTINGCHANGE || LParam == 0) {
        return std::nullopt;
    }
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(LParam);
    // A DataLength under four bytes means the value is not all there, so the message is not read
    // further.
    if (!IsEqualGUID(setting->PowerSetting, GUID_CONSOLE_DISPLAY_STATE) ||
        setting->DataLength < sizeof(DWORD)) {
        return std::nullopt;
    }
    // The value is a DWORD that starts at Data, which the structure declares as one byte.
    DWORD value = 0;
    std::memcpy(
        &value,
        reinterpret_cast<const unsigned char*>(setting) + offsetof(POWERBROADCAST_SETTING, Data),
        sizeof(value));
    return DisplayStateFromSetting(value);
}

TDisplayPower::TDisplayPower(HWND Window, TFrameLoop& FrameLoop, TTimerResolution& TimerResolution)
    : FrameLoop_(FrameLoop),
      TimerResolution_(TimerResolution),
      Registration_(RegisterPowerSettingNotification(Window, &GUID_CONSOLE_DISPLAY_STATE,
                                                     DEVICE_NOTIFY_WINDOW_HANDLE)) {}

bool TDisplayPower::PowerBroadcast(WPARAM WParam, LPARAM LParam) {
    const std::optional<TDisplayState> state = DisplayStateOfPowerBroadcast(WParam, LParam);
    if (!state) {
        return false;
    }
    FrameLoop_.SetDisplayState(*state);
    // The loop's own answer is asked after the new state is set, so the resolution follows what
    // the loop does with the state.
    if (FrameLoop_.Drawing()) {
        TimerResolution_.Take();
    } else {
        TimerResolution_.Release();
    }
    return true;
}

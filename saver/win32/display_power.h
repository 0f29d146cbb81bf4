#pragma once
// The saver's frame loop bound to the console display's power state: a window registered for the
// system's display-state notification hears when the display goes off, dims and comes back. While
// it is off the frame loop rests (no frames, the thread waits for its messages only) and the 1 ms
// timer resolution is given back; when it shows again both come back. Sleep and hibernation are
// never held up: nothing here asks the system to keep the display or the machine awake.

#include <windows.h>

#include <memory>
#include <optional>
#include <type_traits>

#include "display_state.h"
#include "frame_loop.h"
#include "win32_saver_services.h"

// The display's state that a WM_POWERBROADCAST message tells; none when the message is another
// power event or another setting, or carries less than the setting's value.
std::optional<TDisplayState> DisplayStateOfPowerBroadcast(WPARAM WParam, LPARAM LParam);

class TDisplayPower {
  public:
    // Registers Window for the display's state. A system that cannot register (or never tells)
    // leaves the display on, as it was before. FrameLoop and TimerResolution must outlive this.
    TDisplayPower(HWND Window, TFrameLoop& FrameLoop, TTimerResolution& TimerResolution);

    // For the window procedure's WM_POWERBROADCAST: true when the message told the display's
    // state and was handled (the window then answers TRUE).
    bool PowerBroadcast(WPARAM WParam, LPARAM LParam);

    bool Registered() const { return Registration_ != nullptr; }

  private:
    struct TUnregister {
        void operator()(HPOWERNOTIFY Registration) const {
            UnregisterPowerSettingNotification(Registration);
        }
    };

    TFrameLoop& FrameLoop_;
    TTimerResolution& TimerResolution_;
    std::unique_ptr<std::remove_pointer_t<HPOWERNOTIFY>, TUnregister> Registration_;
};

#pragma once
// The saver window of a full-screen run: a borderless window over the primary screen, the
// flies and the frame loop that runs them from the application's idle event.

#include <optional>

#include "fly.h"
#include "forms/application_events.h"
#include "forms/form.h"
#include "frame_loop.h"
#include "random_generator.h"
#include "win32_saver_services.h"

class TPikoraForm : public TForm {
  public:
    explicit TPikoraForm(TApplication& Application);

  protected:
    void FormCreate() override;
    void FormKeyDown(WORD& Key) override;
    void FormKeyPress(wchar_t& Key) override;

  private:
    void ApplicationEvents1Idle(bool& Done);
    void RenderFrame();

    // First member, last to go: the 1 ms resolution outlives everything that reads the clock.
    TTimerResolution TimerResolution_;
    TWin32Clock Clock_;
    TWin32Sleeper Sleeper_;
    TWin32Cursor Cursor_;
    // Both exist from FormCreate on: the generator is seeded from the clock there, and the
    // flies need the screen's size.
    std::optional<TRandomGenerator> Random_;
    std::optional<TFlySwarm> Flies_;
    TFrameLoop FrameLoop_;
    TApplicationEvents ApplicationEvents1_;
};

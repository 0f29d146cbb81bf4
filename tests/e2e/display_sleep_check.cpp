// display-sleep-check.exe: a form of the forms layer that runs a frame loop from its idle event as
// the saver's window does, bound to the display's power state by the saver's own binding
// (TDisplayPower). It is told, through its own window procedure as the system would tell it, that
// the display went off, dimmed and came back on, a stage of 400 ms each, and writes one line a
// stage with the frames drawn and the idle events raised in it and whether the 1 ms timer
// resolution was held at its end:
//   registered <0|1>
//   <stage> frames=<n> idle=<n> resolution=<0|1> handled=<0|1>
// with the stages on, off, other (another power setting while off: ignored), dimmed and back.
// A message the system sends to another process cannot carry this pointer, so the check sends it
// to its own window. Exit status 0 when it ran.

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "display_power.h"
#include "forms/application.h"
#include "forms/application_events.h"
#include "frame_loop.h"
#include "win32_saver_services.h"

namespace {
constexpr UINT_PTR StageTimer = 1;
constexpr UINT StageMs = 400;

// A POWERBROADCAST_SETTING with a DWORD value, as the system lays it out.
std::vector<unsigned char> PowerSetting(const GUID& Setting, DWORD Value) {
    std::vector<unsigned char> bytes(offsetof(POWERBROADCAST_SETTING, Data) + sizeof(Value));
    POWERBROADCAST_SETTING header{};
    header.PowerSetting = Setting;
    header.DataLength = sizeof(Value);
    std::memcpy(bytes.data(), &header, offsetof(POWERBROADCAST_SETTING, Data));
    std::memcpy(bytes.data() + offsetof(POWERBROADCAST_SETTING, Data), &Value, sizeof(Value));
    return bytes;
}

// Another setting the system may report: the power source (AC or battery).
constexpr GUID PowerSource{
    0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

class TSleepForm final : public TForm {
  public:
    explicit TSleepForm(TApplication& Application)
        : TForm(Application, L"TSleepForm"), Loop_(Clock_, Wait_), Events_(Application) {
        SetBorderStyle(bsDialog);
        SetCaption(L"display-sleep-check");
        SetBounds(0, 0, 200, 100);
        Events_.OnIdle = [this](bool& Done) {
            ++Idle_;
            Loop_.Idle([this] { ++Frames_; }, Done);
            Loop_.WaitForNextFrame();
        };
    }
    ~TSleepForm() override { DestroyHandle(); }
    TSleepForm(const TSleepForm&) = delete;
    TSleepForm& operator=(const TSleepForm&) = delete;

  protected:
    void FormCreate() override {
        Power_.emplace(Handle(), Loop_, Resolution_);
        std::printf("registered %d\n", Power_->Registered() ? 1 : 0);
        SetTimer(Handle(), StageTimer, StageMs, nullptr);
    }

    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override {
        if (Message == WM_POWERBROADCAST && Power_ && Power_->PowerBroadcast(WParam, LParam)) {
            return TRUE;
        }
        if (Message == WM_TIMER && WParam == StageTimer) {
            NextStage();
            return 0;
        }
        return TForm::WindowProc(Message, WParam, LParam);
    }

  private:
    void NextStage() {
        static const char* const Names[] = {"on", "off", "other", "dimmed", "back"};
        std::printf("%s frames=%d idle=%d resolution=%d handled=%d\n", Names[Stage_], Frames_,
                    Idle_, Resolution_.Held() ? 1 : 0, Handled_ ? 1 : 0);
        std::fflush(stdout);
        Frames_ = 0;
        Idle_ = 0;
        ++Stage_;
        switch (Stage_) {
            case 1:
                Handled_ = Tell(GUID_CONSOLE_DISPLAY_STATE, 0);
                break;
            case 2:
                Handled_ = Tell(PowerSource, 1);
                break;
            case 3:
                Handled_ = Tell(GUID_CONSOLE_DISPLAY_STATE, 2);
                break;
            case 4:
                Handled_ = Tell(GUID_CONSOLE_DISPLAY_STATE, 1);
                break;
            default:
                KillTimer(Handle(), StageTimer);
                Close();
                break;
        }
    }

    // The message the system sends when a registered setting changes; true when handled.
    bool Tell(const GUID& Setting, DWORD Value) {
        std::vector<unsigned char> setting = PowerSetting(Setting, Value);
        return SendMessageW(Handle(), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                            reinterpret_cast<LPARAM>(setting.data())) == TRUE;
    }

    TTimerResolution Resolution_;
    TWin32Clock Clock_;
    TWin32MessageWait Wait_;
    TFrameLoop Loop_;
    std::optional<TDisplayPower> Power_;
    TApplicationEvents Events_;
    int Frames_ = 0;
    int Idle_ = 0;
    int Stage_ = 0;
    bool Handled_ = false;
};
}  // namespace

int main() {
    TApplication application;
    application.Initialize();
    application.HideApplicationWindow();
    application.CreateForm<TSleepForm>();
    application.Run();
    return 0;
}

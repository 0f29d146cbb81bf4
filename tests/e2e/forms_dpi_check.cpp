// forms-dpi-check.exe: a scaled form of the forms layer with one button, told by WM_DPICHANGED
// that it moved to a monitor of twice its DPI. Writes the button's place and its font's height
// before and after, one line each, and the form's client size after:
//   before <x>,<y>,<width>,<height> font=<height>
//   after <x>,<y>,<width>,<height> font=<height> client=<width>x<height>
// Exit status 0 when it ran.

#include <windows.h>

#include <cstdio>
#include <memory>

#include "forms/application.h"
#include "forms/standard_controls.h"

namespace {
class TDpiForm final : public TForm {
  public:
    explicit TDpiForm(TApplication& Application) : TForm(Application, L"TDpiForm") {
        SetScaled(true);
        SetBorderStyle(bsDialog);
        SetClientSize(200, 100);
    }
    ~TDpiForm() override { DestroyHandle(); }
    TDpiForm(const TDpiForm&) = delete;
    TDpiForm& operator=(const TDpiForm&) = delete;

    std::unique_ptr<TButton> Button;

  protected:
    void FormCreate() override {
        Button =
            std::make_unique<TButton>(*this, L"OK", TDesignBounds{10, 20, 80, 30}, TControlFont{});
    }
};

void Describe(const char* When, const TDpiForm& Form) {
    RECT bounds{};
    GetWindowRect(Form.Button->Handle(), &bounds);
    MapWindowPoints(HWND_DESKTOP, Form.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Form.Button->Handle(), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    std::printf("%s %ld,%ld,%ld,%ld font=%ld", When, bounds.left, bounds.top,
                bounds.right - bounds.left, bounds.bottom - bounds.top, font.lfHeight);
}
}  // namespace

int main() {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    TApplication application;
    application.Initialize();
    TDpiForm& form = application.CreateForm<TDpiForm>();
    Describe("before", form);
    std::printf("\n");
    const UINT dpi = GetDpiForWindow(form.Handle()) * 2;
    RECT suggested{0, 0, form.Width() * 2, form.Height() * 2};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    Describe("after", form);
    std::printf(" client=%dx%d\n", form.ClientWidth(), form.ClientHeight());
    return 0;
}

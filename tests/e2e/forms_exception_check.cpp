// forms-exception-check.exe: a form of the forms layer whose window procedure throws while the
// message loop dispatches a message to it. The exception must come out of the loop in our own
// frames, with its text, and not be lost between the system's. Prints
//   caught: <the exception's text>
// and exits 0 when it did; exits 1 when the loop ran on as if nothing had happened.

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "forms/application.h"

namespace {
constexpr UINT ThrowMessage = WM_APP + 1;

class TThrowingForm final : public TForm {
  public:
    explicit TThrowingForm(TApplication& Application) : TForm(Application, L"TThrowingForm") {}
    ~TThrowingForm() override { DestroyHandle(); }
    TThrowingForm(const TThrowingForm&) = delete;
    TThrowingForm& operator=(const TThrowingForm&) = delete;

  protected:
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override {
        if (Message == ThrowMessage) {
            throw std::runtime_error("thrown in the window procedure");
        }
        return TForm::WindowProc(Message, WParam, LParam);
    }
};
}  // namespace

int main() {
    TApplication application;
    application.Initialize();
    TThrowingForm& form = application.CreateForm<TThrowingForm>();
    PostMessageW(form.Handle(), ThrowMessage, 0, 0);
    // Were the exception lost, this would end the loop after the throwing message.
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    try {
        application.Run();
    } catch (const std::exception& error) {
        std::printf("caught: %s\n", error.what());
        return 0;
    }
    std::printf("not caught\n");
    return 1;
}

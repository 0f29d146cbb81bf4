#pragma once
// The application object: one per process. It owns the hidden application window (the window
// behind the task-bar button), the forms and the message loop with its idle event.

#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/handles.h"
#include "forms/window_class.h"

class TApplicationEvents;

class TApplication {
  public:
    // The title starts as the program file's name without its extension.
    TApplication();
    // Destroys the forms' windows (newest first, each with its FormDestroy), the forms, then
    // the application window.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Common controls and the application window.
    void Initialize();

    const std::wstring& Title() const { return Title_; }
    void SetTitle(std::wstring Title);

    HWND Handle() const { return Window_.get(); }
    // Takes the application window (and with it the task-bar button) out of sight for good.
    void HideApplicationWindow();

    // Constructs a form with (*this, Arguments...), creates its window and runs its FormCreate.
    // The first form created becomes the main form.
    template <typename TFormClass, typename... TArguments>
    TFormClass& CreateForm(TArguments&&... Arguments) {
        auto form = std::make_unique<TFormClass>(*this, std::forward<TArguments>(Arguments)...);
        TFormClass& created = *form;
        Forms_.push_back(std::move(form));
        if (!MainForm_) {
            MainForm_ = &created;
        }
        created.Create();
        return created;
    }

    TForm* MainForm() const { return MainForm_; }

    // Shows the main form and runs the message loop until the main form is closed; returns at
    // once when no form was created.
    void Run();
    // Dispatches the messages waiting now, then returns.
    void ProcessMessages();
    // Ends the message loop once the current message or idle event has been handled.
    void Terminate();

    // Raised whenever the message queue is empty. Done comes in true; a handler that leaves it
    // false is raised again at once, otherwise the loop waits for the next message.
    std::function<void(bool& Done)> OnIdle;

    // For the window procedures: an exception must not unwind through the system's frames
    // between DispatchMessage and them (what it does there differs between systems, and on some
    // it is swallowed). The procedure keeps it here and returns; the dispatch that called it
    // throws it again in our own frames, so it reaches the program's catch with its text.
    void KeepException(std::exception_ptr Exception);

    // For the forms: one registration per class name, shared while windows of it exist.
    std::shared_ptr<TWindowClass> AcquireWindowClass(const std::wstring& Name, WNDPROC WindowProc);

  private:
    friend class TApplicationEvents;
    void AddEvents(TApplicationEvents* Events);
    void RemoveEvents(TApplicationEvents* Events);

    void Dispatch(const MSG& Message);
    void RethrowKeptException();
    void Idle(bool& Done);
    static LRESULT CALLBACK ApplicationWindowProc(HWND Window, UINT Message, WPARAM WParam,
                                                  LPARAM LParam);

    std::map<std::wstring, std::weak_ptr<TWindowClass>> WindowClasses_;
    std::wstring Title_;
    std::unique_ptr<TWindowClass> WindowClass_;
    TUniqueWindow Window_;
    bool WindowHidden_ = false;
    std::vector<std::unique_ptr<TForm>> Forms_;
    TForm* MainForm_ = nullptr;
    std::vector<TApplicationEvents*> Events_;
    bool Terminated_ = false;
    std::exception_ptr KeptException_;
};

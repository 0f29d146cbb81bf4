#include "forms/application.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/application_events.h"
#include "forms/integer_pointer.h"
#include "forms/win32_error.h"

namespace {
std::wstring ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: try a larger buffer
    }
}

std::wstring NameWithoutExtension(const std::wstring& Path) {
    const size_t slash = Path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        name.resize(dot);
    }
    return name;
}
}  // namespace

TApplication::TApplication() : Title_(NameWithoutExtension(ProgramFileName())) {}

TApplication::~TApplication() {
    for (auto form = Forms_.rbegin(); form != Forms_.rend(); ++form) {
        (*form)->DestroyHandle();
    }
    MainForm_ = nullptr;
    Forms_.clear();
    Window_.reset();
    WindowClass_.reset();
}

void TApplication::Initialize() {
    if (Window_) {
        return;
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    WindowClass_ = std::make_unique<TWindowClass>(L"TApplication", &ApplicationWindowProc);
    // A zero-sized pop-up in the middle of the screen: it is never seen, only its task-bar
    // button is.
    Window_.reset(
        CreateWindowExW(0, WindowClass_->Name(), Title_.c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                        nullptr, nullptr, GetModuleHandleW(nullptr), this));
    if (!Window_) {
        throw EWin32Error("CreateWindowExW");
    }
}

void TApplication::SetTitle(std::wstring Title) {
    Title_ = std::move(Title);
    if (Window_) {
        SetWindowTextW(Window_.get(), Title_.c_str());
    }
}

void TApplication::HideApplicationWindow() {
    WindowHidden_ = true;
    if (Window_) {
        ShowWindow(Window_.get(), SW_HIDE);
    }
}

void TApplication::Run() {
    if (!MainForm_) {
        return;
    }
    if (Window_ && !WindowHidden_) {
        ShowWindow(Window_.get(), SW_SHOWNOACTIVATE);
    }
    MainForm_->Show();
    while (!Terminated_) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            Dispatch(message);
            continue;
        }
        bool done = true;
        Idle(done);
        if (done && !Terminated_) {
            WaitMessage();
        }
    }
}

void TApplication::ProcessMessages() {
    MSG message;
    while (!Terminated_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        Dispatch(message);
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::Dispatch(const MSG& Message) {
    if (Message.message == WM_QUIT) {
        Terminated_ = true;
        return;
    }
    if (Message.hwnd) {
        const HWND root = GetAncestor(Message.hwnd, GA_ROOT);
        for (const auto& form : Forms_) {
            MSG message = Message;
            if (form->Handle() == root && form->DialogKeys() && IsDialogMessageW(root, &message)) {
                RethrowKeptException();
                // The message may have moved the focus, and the system's handling of the dialog
                // keys takes the default's look off buttons: the form's choice is drawn again.
                form->UpdateDefaultButton();
                return;
            }
        }
    }
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
    RethrowKeptException();
}

void TApplication::KeepException(std::exception_ptr Exception) {
    // The first one tells what went wrong; what follows from it adds nothing.
    if (!KeptException_) {
        KeptException_ = std::move(Exception);
    }
}

void TApplication::RethrowKeptException() {
    if (KeptException_) {
        std::rethrow_exception(std::exchange(KeptException_, nullptr));
    }
}

void TApplication::Idle(bool& Done) {
    if (OnIdle) {
        OnIdle(Done);
    }
    for (TApplicationEvents* events : Events_) {
        if (events->OnIdle) {
            events->OnIdle(Done);
        }
    }
}

std::shared_ptr<TWindowClass> TApplication::AcquireWindowClass(const std::wstring& Name,
                                                               WNDPROC WindowProc) {
    std::weak_ptr<TWindowClass>& slot = WindowClasses_[Name];
    std::shared_ptr<TWindowClass> windowClass = slot.lock();
    if (!windowClass) {
        windowClass = std::make_shared<TWindowClass>(Name, WindowProc);
        slot = windowClass;
    }
    return windowClass;
}

void TApplication::AddEvents(TApplicationEvents* Events) {
    Events_.push_back(Events);
}

void TApplication::RemoveEvents(TApplicationEvents* Events) {
    Events_.erase(std::remove(Events_.begin(), Events_.end(), Events), Events_.end());
}

LRESULT CALLBACK TApplication::ApplicationWindowProc(HWND Window, UINT Message, WPARAM WParam,
                                                     LPARAM LParam) {
    if (Message == WM_NCCREATE) {
        const auto* create = PointerFromInteger<const CREATESTRUCTW*>(LParam);
        SetWindowLongPtrW(Window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* application = PointerFromInteger<TApplication*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    switch (Message) {
        case WM_CLOSE:
            // The task-bar button's Close asks the main form, as the form's own Close command
            // does.
            if (!application) {
                break;
            }
            if (application->MainForm_) {
                application->MainForm_->RequestClose();
            } else {
                application->Terminate();
            }
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // the program never holds up the end of the session
        case WM_ENDSESSION:
            // The window behind the task-bar button hears of it even when no form is a
            // top-level window (a preview lives inside the host's window).
            if (WParam && application) {
                application->Terminate();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

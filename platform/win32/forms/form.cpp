#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/control.h"
#include "forms/integer_pointer.h"
#include "forms/win32_error.h"
#include "forms/window_class.h"

namespace {
DWORD BorderStyleBits(TFormBorderStyle BorderStyle) {
    switch (BorderStyle) {
        case bsNone:
            return 0;
        case bsDialog:
            return WS_CAPTION | WS_SYSMENU;
        case bsSizeable:
            break;
    }
    return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}

DWORD BorderExStyleBits(TFormBorderStyle BorderStyle) {
    return BorderStyle == bsDialog ? WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE : 0;
}

bool IsPushButton(HWND Window) {
    return (SendMessageW(Window, WM_GETDLGCODE, 0, 0) &
            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Changes only the button's kind, keeping the rest of its style.
void SetPushButtonKind(HWND Button, DWORD Kind) {
    const auto style = static_cast<DWORD>(GetWindowLongW(Button, GWL_STYLE));
    SendMessageW(Button, BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | Kind, TRUE);
}

TUniqueBrush MakeBrush(COLORREF Color) {
    TUniqueBrush brush(CreateSolidBrush(Color));
    if (!brush) {
        throw EWin32Error("CreateSolidBrush");
    }
    return brush;
}
}  // namespace

TForm::TForm(TApplication& Application, std::wstring ClassName)
    : Application_(Application),
      ClassName_(std::move(ClassName)),
      Color_(GetSysColor(COLOR_BTNFACE)),
      Brush_(MakeBrush(Color_)) {}

TForm::~TForm() {
    if (Handle_) {
        // No more events: the derived form no longer exists.
        SetWindowLongPtrW(Handle_, GWLP_USERDATA, 0);
        DestroyWindow(Handle_);
    }
}

void TForm::CreateParams(TCreateParams& Params) {
    Params.Caption = Caption_;
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BorderStyleBits(BorderStyle_);
    Params.ExStyle = BorderExStyleBits(BorderStyle_) | (AlphaBlendValue_ < 255 ? WS_EX_LAYERED : 0);
    Params.X = DesignBounds_.left;
    Params.Y = DesignBounds_.top;
    Params.Width = DesignBounds_.right - DesignBounds_.left;
    Params.Height = DesignBounds_.bottom - DesignBounds_.top;
    // Owned by the application's window: the forms share its task-bar button.
    Params.WndParent = Application_.Handle();
}

void TForm::Create() {
    if (Handle_) {
        return;
    }
    TCreateParams params;
    CreateParams(params);
    Class_ = Application_.AcquireWindowClass(ClassName_, &TForm::StaticWindowProc);
    // WM_NCCREATE stores the handle; the window is not visible until Show.
    const HWND window =
        CreateWindowExW(params.ExStyle, Class_->Name(), params.Caption.c_str(),
                        params.Style & ~WS_VISIBLE, params.X, params.Y, params.Width, params.Height,
                        params.WndParent, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        throw EWin32Error("CreateWindowExW");
    }
    if (params.ExStyle & WS_EX_LAYERED) {
        SetLayeredWindowAttributes(window, 0, AlphaBlendValue_, LWA_ALPHA);
    }
    if (HasDesignClientSize_) {
        SetClientSize(DesignClientSize_.cx, DesignClientSize_.cy);
    }
    if (Position_ == poScreenCenter) {
        PlaceAtScreenCenter();
    }
    EventsEnabled_ = true;
    FormCreate();
}

void TForm::DestroyHandle() {
    if (!Handle_) {
        return;
    }
    Destroying_ = true;
    DestroyWindow(Handle_);  // WM_DESTROY raises FormDestroy
    Handle_ = nullptr;
    Destroying_ = false;
}

void TForm::Show() {
    if (Handle_ && !Visible()) {
        if (EventsEnabled_) {
            // Placed at the size it was made with, the window had no size change to report.
            if (!Resized_) {
                Resized_ = true;
                FormResize();
            }
            FormShow();
        }
        ShowWindow(Handle_, SW_SHOW);
        UpdateDefaultButton();
    }
}

void TForm::Hide() {
    if (Handle_) {
        ShowWindow(Handle_, SW_HIDE);
    }
}

void TForm::Close() {
    if (Application_.MainForm() == this) {
        Application_.Terminate();
    }
    Hide();
}

void TForm::RequestClose() {
    bool canClose = true;
    if (EventsEnabled_) {
        FormCloseQuery(canClose);
    }
    if (canClose) {
        Close();
    }
}

bool TForm::Visible() const {
    return Handle_ && IsWindowVisible(Handle_);
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
    DesignBounds_ = RECT{Left, Top, Left + Width, Top + Height};
    HasDesignClientSize_ = false;
    if (Handle_) {
        SetWindowPos(Handle_, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT TForm::BoundsInParent() const {
    if (!Handle_) {
        return DesignBounds_;
    }
    RECT bounds{};
    GetWindowRect(Handle_, &bounds);
    // A child's position counts from its parent's client area.
    if (GetWindowLongW(Handle_, GWL_STYLE) & WS_CHILD) {
        MapWindowPoints(HWND_DESKTOP, GetParent(Handle_), reinterpret_cast<POINT*>(&bounds), 2);
    }
    return bounds;
}

int TForm::Width() const {
    const RECT bounds = BoundsInParent();
    return bounds.right - bounds.left;
}

int TForm::Height() const {
    const RECT bounds = BoundsInParent();
    return bounds.bottom - bounds.top;
}

void TForm::SetClientSize(int Width, int Height) {
    if (!Handle_) {
        // The frame's size is known only once the window exists.
        HasDesignClientSize_ = true;
        DesignClientSize_ = SIZE{Width, Height};
        return;
    }
    RECT bounds{0, 0, Scale(Width), Scale(Height)};
    AdjustWindowRectExForDpi(&bounds, static_cast<DWORD>(GetWindowLongW(Handle_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(Handle_, GWL_EXSTYLE)), Dpi());
    SetWindowPos(Handle_, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ClientWidth() const {
    if (!Handle_) {
        return HasDesignClientSize_ ? DesignClientSize_.cx : 0;
    }
    RECT client{};
    GetClientRect(Handle_, &client);
    return client.right;
}

int TForm::ClientHeight() const {
    if (!Handle_) {
        return HasDesignClientSize_ ? DesignClientSize_.cy : 0;
    }
    RECT client{};
    GetClientRect(Handle_, &client);
    return client.bottom;
}

void TForm::PlaceAtScreenCenter() {
    const int width = Width();
    const int height = Height();
    // A window larger than the screen keeps its caption bar on it.
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetBounds(left, top, width, height);
}

UINT TForm::Dpi() const {
    if (Dpi_) {
        return Dpi_;
    }
    const UINT dpi = Handle_ ? GetDpiForWindow(Handle_) : GetDpiForSystem();
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int TForm::Scale(int Value) const {
    return Scaled_ ? MulDiv(Value, static_cast<int>(Dpi()), USER_DEFAULT_SCREEN_DPI) : Value;
}

void TForm::AddControl(TControl* Control) {
    Controls_.push_back(Control);
}

void TForm::RemoveControl(TControl* Control) {
    Controls_.erase(std::remove(Controls_.begin(), Controls_.end(), Control), Controls_.end());
    if (DefaultButton_ == Control) {
        DefaultButton_ = nullptr;
    }
}

TControl* TForm::DefaultButtonFor(TControl* Focused) {
    if (Focused && IsPushButton(Focused->Handle())) {
        return Focused;
    }
    return ControlOf(nullptr, IDOK);
}

// Our forms are not dialog boxes, so the system's dialog manager does not move the default;
// the form does, as the dialog manager would. Every push button's look is set, not only the
// last default's: the system's handling of the dialog keys takes the look off buttons by itself.
void TForm::UpdateDefaultButton() {
    if (!Handle_ || !DialogKeys_) {
        return;
    }
    const HWND focus = GetFocus();
    DefaultButton_ =
        DefaultButtonFor(focus && IsChild(Handle_, focus) ? ControlOf(focus, 0) : nullptr);
    for (TControl* control : Controls_) {
        const HWND button = control->Handle();
        if (!IsPushButton(button)) {
            continue;
        }
        const DWORD kind = control == DefaultButton_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK) != kind) {
            SetPushButtonKind(button, kind);
        }
    }
}

TControl* TForm::ControlOf(HWND Window, int Id) const {
    for (TControl* control : Controls_) {
        if (Window ? control->Handle() == Window : control->Id() == Id) {
            return control;
        }
    }
    return nullptr;
}

// The system suggests the window's new rectangle; the controls and fonts follow the new DPI.
void TForm::ChangeDpi(UINT NewDpi, const RECT& Suggested) {
    Dpi_ = NewDpi;
    SetWindowPos(Handle_, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (TControl* control : Controls_) {
        control->Rescale();
    }
    RedrawWindow(Handle_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// A dialog-keyed form gives the focus back to the control that had it when it was last
// active; the first time, to the first control in the tab order (in a radio group, to the
// selected button), as a dialog box does.
void TForm::KeepFocus(bool Activated) {
    if (!Activated) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Handle_, focus)) {
            FocusedControl_ = focus;
        }
        return;
    }
    HWND target = FocusedControl_ && IsChild(Handle_, FocusedControl_)
                      ? FocusedControl_
                      : GetNextDlgTabItem(Handle_, nullptr, FALSE);
    if (target && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
        for (HWND item = target;;) {
            if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                target = item;
                break;
            }
            item = GetNextDlgGroupItem(Handle_, item, FALSE);
            if (!item || item == target) {
                break;
            }
        }
    }
    if (target) {
        SetFocus(target);
    }
}

void TForm::SetColor(COLORREF Color) {
    Brush_ = MakeBrush(Color);
    Color_ = Color;
    if (Handle_) {
        InvalidateRect(Handle_, nullptr, TRUE);
    }
}

void TForm::SetCaption(std::wstring_view Caption) {
    Caption_ = Caption;
    if (Handle_) {
        SetWindowTextW(Handle_, Caption_.c_str());
    }
}

LRESULT CALLBACK TForm::StaticWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_NCCREATE) {
        const auto* create = PointerFromInteger<const CREATESTRUCTW*>(LParam);
        auto* creating = static_cast<TForm*>(create->lpCreateParams);
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        creating->Handle_ = Window;
    }
    // Messages before WM_NCCREATE, and after the form let go of its window, have no form.
    auto* form = PointerFromInteger<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!form) {
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    if (Message == WM_NCDESTROY) {
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        form->WindowDestroyed();
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    try {
        return form->WindowProc(Message, WParam, LParam);
    } catch (...) {
        // Carried across the system's frames to the dispatch (TApplication::KeepException).
        form->Application_.KeepException(std::current_exception());
        return 0;
    }
}

void TForm::WindowDestroyed() {
    Handle_ = nullptr;
    // Destroyed from outside (a preview's host taking its area away): nothing is left to show.
    if (!Destroying_ && Application_.MainForm() == this) {
        Application_.Terminate();
    }
}

LRESULT TForm::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(Handle_, &client);
            FillRect(PointerFromInteger<HDC>(WParam), &client, Brush_.get());
            return 1;
        }
        case WM_SIZE:
            if (EventsEnabled_) {
                Resized_ = true;
                FormResize();
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (EventsEnabled_) {
                auto key = static_cast<WORD>(WParam);
                FormKeyDown(key);
                if (key == 0) {
                    return 0;
                }
            }
            break;
        case WM_CHAR:
            if (EventsEnabled_) {
                auto key = static_cast<wchar_t>(WParam);
                FormKeyPress(key);
                return 0;
            }
            break;
        case WM_COMMAND:
            // Enter and Escape in a dialog-keyed form come with the button's id and no window.
            if (TControl* control = ControlOf(
                    PointerFromInteger<HWND>(static_cast<uintptr_t>(LParam)), LOWORD(WParam))) {
                control->Command(HIWORD(WParam));
                return 0;
            }
            break;
        case DM_GETDEFID:
            // Asked by the dialog keys when Enter is pressed outside a push button.
            UpdateDefaultButton();
            if (DefaultButton_) {
                return MAKELRESULT(DefaultButton_->Id(), DC_HASDEFID);
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            if (TControl* control =
                    ControlOf(PointerFromInteger<HWND>(static_cast<uintptr_t>(LParam)), 0)) {
                if (HBRUSH brush = control->ControlColor(PointerFromInteger<HDC>(WParam))) {
                    return reinterpret_cast<LRESULT>(brush);
                }
            }
            break;
        case WM_DRAWITEM: {
            const auto* item =
                PointerFromInteger<const DRAWITEMSTRUCT*>(static_cast<uintptr_t>(LParam));
            if (TControl* control = ControlOf(item->hwndItem, 0)) {
                control->DrawItem(*item);
                return TRUE;
            }
            break;
        }
        case WM_DPICHANGED:
            if (Scaled_) {
                ChangeDpi(LOWORD(WParam),
                          *PointerFromInteger<const RECT*>(static_cast<uintptr_t>(LParam)));
                return 0;
            }
            break;
        case WM_SETCURSOR:
            // Sent to the parent for every move of the mouse over a child.
            if (EventsEnabled_) {
                if (TControl* control = ControlOf(PointerFromInteger<HWND>(WParam), 0)) {
                    ControlMouseMove(*control);
                    if (control->HandCursor()) {
                        SetCursor(LoadCursorW(nullptr, IDC_HAND));
                        return TRUE;
                    }
                }
            }
            break;
        case WM_MOUSEMOVE:
            if (EventsEnabled_) {
                FormMouseMove();
            }
            break;
        case WM_ACTIVATE:
            if (DialogKeys_) {
                KeepFocus(LOWORD(WParam) != WA_INACTIVE);
                if (LOWORD(WParam) != WA_INACTIVE) {
                    return 0;
                }
            }
            break;
        case WM_CLOSE:
            // Sent by the system (Alt+F4, the window menu); the program's own Close never sends it.
            RequestClose();
            return 0;
        case WM_QUERYENDSESSION:
            // A form never holds up the end of the session.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: the program ends with it, whatever a form would refuse. The loop
            // ends once the current message or frame is done, and the forms go as on any exit.
            if (WParam) {
                Application_.Terminate();
            }
            return 0;
        case WM_DESTROY:
            if (EventsEnabled_) {
                EventsEnabled_ = false;
                FormDestroy();
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(Handle_, Message, WParam, LParam);
}

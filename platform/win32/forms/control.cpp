#include "forms/control.h"

#include "forms/form.h"
#include "forms/integer_pointer.h"
#include "forms/win32_error.h"

TUniqueFont MakeFont(const TControlFont& Font, UINT Dpi) {
    TUniqueFont font(CreateFontW(
        -MulDiv(Font.Height, static_cast<int>(Dpi), 96), 0, 0, 0, Font.Bold ? FW_BOLD : FW_NORMAL,
        Font.Italic ? TRUE : FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Font.Name.c_str()));
    if (!font) {
        throw EWin32Error("CreateFontW");
    }
    return font;
}

TControl::TControl(TForm& Parent, const wchar_t* WindowClass, std::wstring_view Caption,
                   DWORD Style, DWORD ExStyle, TDesignBounds Bounds, TControlFont Font, int Id)
    : Parent_(Parent), Id_(Id), Bounds_(Bounds), FontDesign_(std::move(Font)) {
    const std::wstring caption(Caption);
    Handle_.reset(CreateWindowExW(ExStyle, WindowClass, caption.c_str(),
                                  WS_CHILD | WS_CLIPSIBLINGS | Style, 0, 0, 0, 0, Parent.Handle(),
                                  PointerFromInteger<HMENU>(static_cast<uintptr_t>(Id)),
                                  GetModuleHandleW(nullptr), nullptr));
    if (!Handle_) {
        throw EWin32Error("CreateWindowExW");
    }
    Parent.AddControl(this);
    Rescale();
}

TControl::~TControl() {
    Parent_.RemoveControl(this);
}

int TControl::Scale(int Value) const {
    return Parent_.Scale(Value);
}

void TControl::SetBounds(TDesignBounds Bounds) {
    Bounds_ = Bounds;
    Rescale();
}

void TControl::Rescale() {
    SetWindowPos(Handle(), nullptr, Scale(Bounds_.Left), Scale(Bounds_.Top), Scale(Bounds_.Width),
                 Scale(Bounds_.Height), SWP_NOZORDER | SWP_NOACTIVATE);
    TUniqueFont font = MakeFont(FontDesign_, Parent_.Dpi());
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    Font_ = std::move(font);  // the old font only once the control no longer uses it
}

void TControl::SetVisible(bool Visible) {
    if (this->Visible() != Visible) {
        ShowWindow(Handle(), Visible ? SW_SHOWNA : SW_HIDE);
    }
}

bool TControl::Visible() const {
    return (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetEnabled(bool Enabled) {
    if (this->Enabled() == Enabled) {
        return;
    }
    // A control that loses the focus this way hands it on, as in a dialog box: with no focus
    // at all the keyboard would reach nothing.
    if (!Enabled && GetFocus() == Handle()) {
        if (const HWND next = GetNextDlgTabItem(Parent_.Handle(), Handle(), FALSE)) {
            ::SetFocus(next);
        }
    }
    EnableWindow(Handle(), Enabled ? TRUE : FALSE);
}

bool TControl::Enabled() const {
    return IsWindowEnabled(Handle()) != FALSE;
}

void TControl::SetCaption(std::wstring_view Caption) {
    const std::wstring caption(Caption);
    SetWindowTextW(Handle(), caption.c_str());
}

std::wstring TControl::Caption() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TControl::SetFocus() {
    ::SetFocus(Handle());
}

void TControl::SetFontColor(COLORREF Color) {
    if (HasFontColor_ && FontColor_ == Color) {
        return;
    }
    HasFontColor_ = true;
    FontColor_ = Color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH TControl::ControlColor(HDC DC) {
    if (HasFontColor_) {
        SetTextColor(DC, FontColor_);
    }
    // Labels, check boxes and radio buttons lie on the form's surface.
    SetBkColor(DC, Parent_.Color());
    return Parent_.Brush();
}

#include "forms/standard_controls.h"

#include <commctrl.h>

#include "forms/form.h"
#include "forms/win32_error.h"

namespace {
// Every control but the second and later radio buttons starts a group, so the arrow keys move
// only among a radio group's buttons.
constexpr DWORD Tabbed = WS_TABSTOP | WS_GROUP;
}  // namespace

TLabel::TLabel(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font,
               bool WordWrap, bool Clickable)
    : TControl(Parent, L"STATIC", Caption,
               WS_VISIBLE | WS_GROUP | (WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) |
                   (Clickable ? SS_NOTIFY : 0) | SS_NOPREFIX,
               0, Bounds, std::move(Font)) {}

void TLabel::AutoSize() {
    const std::wstring caption = Caption();
    const HDC dc = GetDC(Handle());
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    RECT text{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // Back to design units: the label keeps its size when the DPI changes.
    const int scaled = Scale(USER_DEFAULT_SCREEN_DPI);
    const TDesignBounds bounds = Bounds();
    SetBounds({bounds.Left, bounds.Top, MulDiv(text.right, USER_DEFAULT_SCREEN_DPI, scaled) + 1,
               MulDiv(text.bottom, USER_DEFAULT_SCREEN_DPI, scaled) + 1});
}

void TLabel::Command(WORD Code) {
    if (Code == STN_CLICKED && OnClick) {
        OnClick();
    }
}

TButton::TButton(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font,
                 int Id)
    : TControl(Parent, L"BUTTON", Caption, WS_VISIBLE | Tabbed | BS_PUSHBUTTON, 0, Bounds,
               std::move(Font), Id != 0 ? Id : Parent.NewControlId()) {}

void TButton::Command(WORD Code) {
    if (Code == BN_CLICKED && OnClick) {
        OnClick();
    }
}

TCheckBox::TCheckBox(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds,
                     TControlFont Font)
    : TControl(Parent, L"BUTTON", Caption, WS_VISIBLE | Tabbed | BS_AUTOCHECKBOX, 0, Bounds,
               std::move(Font)) {}

bool TCheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool Checked) {
    SendMessageW(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD Code) {
    if (Code == BN_CLICKED && OnClick) {
        OnClick();
    }
}

TEdit::TEdit(TForm& Parent, TDesignBounds Bounds, TControlFont Font, wchar_t PasswordChar)
    : TControl(Parent, L"EDIT", L"",
               WS_VISIBLE | Tabbed | ES_AUTOHSCROLL | (PasswordChar ? ES_PASSWORD : 0),
               WS_EX_CLIENTEDGE, Bounds, std::move(Font)) {
    if (PasswordChar) {
        SendMessageW(Handle(), EM_SETPASSWORDCHAR, PasswordChar, 0);
    }
}

void TEdit::SetText(std::wstring_view Text) {
    if (this->Text() == Text) {
        return;
    }
    SettingText_ = true;
    SetCaption(Text);
    SettingText_ = false;
    // The caret after the text, as after typing it.
    SendMessageW(Handle(), EM_SETSEL, Text.size(), static_cast<LPARAM>(Text.size()));
}

void TEdit::Command(WORD Code) {
    if (Code == EN_CHANGE && !SettingText_ && OnChange) {
        OnChange();
    }
}

HBRUSH TEdit::ControlColor(HDC /*DC*/) {
    return nullptr;  // the system's window colours
}

class TRadioGroup::TRadioButton final : public TControl {
  public:
    TRadioButton(TForm& Parent, std::wstring_view Caption, TControlFont Font, bool First,
                 TRadioGroup& Group)
        : TControl(Parent, L"BUTTON", Caption,
                   WS_VISIBLE | BS_AUTORADIOBUTTON | (First ? Tabbed : 0), 0, {}, std::move(Font)),
          Group_(Group) {}

    void Place(TDesignBounds Bounds) { SetBounds(Bounds); }
    void Command(WORD Code) override {
        if (Code == BN_CLICKED && Group_.OnClick) {
            Group_.OnClick();
        }
    }

  private:
    TRadioGroup& Group_;
};

TRadioGroup::TRadioGroup(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds,
                         TControlFont Font, const std::vector<std::wstring>& Items, int Columns)
    : TControl(Parent, L"BUTTON", Caption, WS_VISIBLE | WS_GROUP | BS_GROUPBOX, 0, Bounds, Font),
      Columns_(Columns < 1 ? 1 : Columns) {
    for (size_t i = 0; i < Items.size(); ++i) {
        Buttons_.push_back(std::make_unique<TRadioButton>(Parent, Items[i], Font, i == 0, *this));
    }
    // The frame goes beneath its buttons (the first window made is the topmost), or it would
    // paint over them. It takes no focus, so the tab order does not change.
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ArrangeButtons();
}

TRadioGroup::~TRadioGroup() = default;

// Columns of equal width inside the frame, below the caption; the rows share the height left.
void TRadioGroup::ArrangeButtons() {
    if (Buttons_.empty()) {
        return;
    }
    const TDesignBounds& group = Bounds();
    const int count = static_cast<int>(Buttons_.size());
    const int rows = (count + Columns_ - 1) / Columns_;
    constexpr int CaptionHeight = 14;
    constexpr int Margin = 8;
    const int buttonWidth = (group.Width - 2 * Margin) / Columns_;
    const int available = group.Height - CaptionHeight - Margin / 2;
    const int buttonHeight = available / rows;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        Buttons_[static_cast<size_t>(i)]->Place({group.Left + Margin + column * buttonWidth,
                                                 group.Top + CaptionHeight + row * buttonHeight,
                                                 buttonWidth, buttonHeight});
    }
}

void TRadioGroup::Rescale() {
    TControl::Rescale();
    for (auto& button : Buttons_) {
        button->Rescale();
    }
}

int TRadioGroup::ItemIndex() const {
    for (size_t i = 0; i < Buttons_.size(); ++i) {
        if (SendMessageW(Buttons_[i]->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int Index) {
    for (size_t i = 0; i < Buttons_.size(); ++i) {
        SendMessageW(Buttons_[i]->Handle(), BM_SETCHECK,
                     static_cast<int>(i) == Index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

TImage::TImage(TForm& Parent, TDesignBounds Bounds, HBITMAP Picture)
    : TControl(Parent, L"STATIC", L"", WS_VISIBLE | WS_GROUP | SS_OWNERDRAW, 0, Bounds, {}),
      Picture_(Picture) {
    BITMAP info{};
    GetObjectW(Picture, sizeof(info), &info);
    PictureSize_ = SIZE{info.bmWidth, info.bmHeight};
}

void TImage::DrawItem(const DRAWITEMSTRUCT& Item) {
    FillRect(Item.hDC, &Item.rcItem, Parent().Brush());
    TMemoryDC source(Item.hDC);
    const TSelection selected(source.Get(), Picture_.get());
    SetStretchBltMode(Item.hDC, HALFTONE);
    SetBrushOrgEx(Item.hDC, 0, 0, nullptr);
    StretchBlt(Item.hDC, 0, 0, Scale(PictureSize_.cx), Scale(PictureSize_.cy), source.Get(), 0, 0,
               PictureSize_.cx, PictureSize_.cy, SRCCOPY);
}

TPaintBox::TPaintBox(TForm& Parent, TDesignBounds Bounds)
    : TControl(Parent, L"STATIC", L"", WS_VISIBLE | WS_GROUP | SS_OWNERDRAW, 0, Bounds, {}) {}

void TPaintBox::DrawItem(const DRAWITEMSTRUCT& Item) {
    if (OnPaint) {
        OnPaint(Item.hDC, Item.rcItem);
    } else {
        FillRect(Item.hDC, &Item.rcItem, Parent().Brush());
    }
}

HBITMAP LoadBitmapResource(const wchar_t* Name) {
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), Name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) {
        throw EWin32Error("LoadImageW");
    }
    return bitmap;
}

#pragma once
// The standard controls of our forms: label, button, check box, edit, radio group and picture.
// Each raises its event as a std::function; setting a state by code raises nothing, so the
// form decides which changes by code count as events.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control.h"
#include "gdi_handles.h"

class TLabel final : public TControl {
  public:
    // WordWrap breaks the caption at its line breaks and wraps long lines; otherwise it stays
    // one line, cut at the label's edge. A label with OnClick reacts to the mouse.
    TLabel(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font,
           bool WordWrap = false, bool Clickable = false);
    void Command(WORD Code) override;
    // Sizes the label to its caption (its lines as its font draws them), its top left staying.
    void AutoSize();

    std::function<void()> OnClick;
};

class TButton final : public TControl {
  public:
    // Id IDCANCEL also answers Escape in the form, and IDOK Enter where no other button is the
    // default (TForm::DefaultButtonFor). Without an Id the button gets one of its own, by which
    // the form names it as the default.
    TButton(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font,
            int Id = 0);
    void Command(WORD Code) override;

    std::function<void()> OnClick;
};

class TCheckBox final : public TControl {
  public:
    TCheckBox(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font);
    bool Checked() const;
    void SetChecked(bool Checked);
    void Command(WORD Code) override;

    std::function<void()> OnClick;  // the user changed the tick
};

class TEdit final : public TControl {
  public:
    // PasswordChar, when not 0, is shown for every character.
    TEdit(TForm& Parent, TDesignBounds Bounds, TControlFont Font, wchar_t PasswordChar = 0);
    std::wstring Text() const { return Caption(); }
    // Raises no OnChange; a text equal to the shown one leaves the caret where it is.
    void SetText(std::wstring_view Text);
    void Command(WORD Code) override;
    HBRUSH ControlColor(HDC DC) override;

    std::function<void()> OnChange;  // the user changed the text

  private:
    bool SettingText_ = false;
};

// A group box with its caption and radio buttons in Columns columns; only one is selected, or
// none. The buttons are siblings of the group box, after it in the tab order.
class TRadioGroup final : public TControl {
  public:
    TRadioGroup(TForm& Parent, std::wstring_view Caption, TDesignBounds Bounds, TControlFont Font,
                const std::vector<std::wstring>& Items, int Columns);
    ~TRadioGroup() override;
    TRadioGroup(const TRadioGroup&) = delete;
    TRadioGroup& operator=(const TRadioGroup&) = delete;

    int ItemIndex() const;  // -1 when none is selected
    void SetItemIndex(int Index);
    void Rescale() override;

    std::function<void()> OnClick;  // the user selected an item

  private:
    class TRadioButton;
    void ArrangeButtons();

    std::vector<std::unique_ptr<TRadioButton>> Buttons_;
    int Columns_;
};

// A picture drawn at the top left of its frame, scaled with the DPI.
class TImage final : public TControl {
  public:
    // Takes ownership of Picture, a DIB section.
    TImage(TForm& Parent, TDesignBounds Bounds, HBITMAP Picture);
    void DrawItem(const DRAWITEMSTRUCT& Item) override;

  private:
    TUniqueBitmap Picture_;
    SIZE PictureSize_{};
};

// A surface its owner paints: OnPaint gets the control's device context and its client
// rectangle.
class TPaintBox final : public TControl {
  public:
    TPaintBox(TForm& Parent, TDesignBounds Bounds);
    void DrawItem(const DRAWITEMSTRUCT& Item) override;

    std::function<void(HDC DC, const RECT& Client)> OnPaint;
};

// A bitmap resource of the program as a DIB section; throws EWin32Error when it is missing.
HBITMAP LoadBitmapResource(const wchar_t* Name);

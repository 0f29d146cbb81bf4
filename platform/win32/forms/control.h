#pragma once
// A control: a child window of a form, placed and lettered in 96-DPI design units and scaled to
// the form's DPI, again whenever the form moves to a monitor of another DPI. The form routes the
// control's notifications (WM_COMMAND, WM_CTLCOLOR*, WM_DRAWITEM) to it.

#include <windows.h>

#include <string>
#include <string_view>

#include "forms/handles.h"

class TForm;

struct TControlFont {
    std::wstring Name = L"ＭＳ Ｐゴシック";
    int Height = 13;  // pixels at 96 DPI, the character's em height
    bool Bold = true;
    bool Italic = false;
};

using TUniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiObjectDeleter>;

// Font at Dpi. Throws EWin32Error when GDI cannot make it.
TUniqueFont MakeFont(const TControlFont& Font, UINT Dpi);

struct TDesignBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class TControl {
  public:
    // Creates the window at once, as the last child in its parent's tab order.
    TControl(TForm& Parent, const wchar_t* WindowClass, std::wstring_view Caption, DWORD Style,
             DWORD ExStyle, TDesignBounds Bounds, TControlFont Font, int Id = 0);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return Handle_.get(); }
    int Id() const { return Id_; }
    const TDesignBounds& Bounds() const { return Bounds_; }

    void SetVisible(bool Visible);
    bool Visible() const;
    void SetEnabled(bool Enabled);
    bool Enabled() const;
    void SetCaption(std::wstring_view Caption);
    std::wstring Caption() const;
    void SetFocus();
    void SetFontColor(COLORREF Color);
    // The pointing hand over the control, as over a link.
    void SetHandCursor(bool Hand) { HandCursor_ = Hand; }
    bool HandCursor() const { return HandCursor_; }

    // Moves the control (design units) and places it.
    void SetBounds(TDesignBounds Bounds);
    // Places the window and makes its font for the parent's current DPI.
    virtual void Rescale();

    // A notification code from WM_COMMAND.
    virtual void Command(WORD /*Code*/) {}
    // WM_CTLCOLOR*: the brush the control's background is painted with, after setting the
    // text colour in DC; nullptr leaves it to the system.
    virtual HBRUSH ControlColor(HDC DC);
    virtual void DrawItem(const DRAWITEMSTRUCT& /*Item*/) {}

  protected:
    TForm& Parent() const { return Parent_; }
    int Scale(int Value) const;

  private:
    TForm& Parent_;
    TUniqueWindow Handle_;
    int Id_;
    TDesignBounds Bounds_;
    TControlFont FontDesign_;
    TUniqueFont Font_;
    bool HandCursor_ = false;
    bool HasFontColor_ = false;
    COLORREF FontColor_ = 0;
};

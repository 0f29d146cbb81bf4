#pragma once
// A window with events: the base of every window of the programs. A derived form sets its
// design properties in its constructor and overrides the events it handles; the application
// creates its window (CreateForm) and destroys it again before the form is deleted.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/handles.h"

class TApplication;
class TControl;
class TWindowClass;

enum TFormBorderStyle : std::uint8_t {
    bsNone,      // no frame and no caption bar
    bsDialog,    // caption bar with a close button, fixed size
    bsSizeable,  // the ordinary resizable window
};

enum TPosition : std::uint8_t {
    poDesigned,      // the bounds as set
    poScreenCenter,  // centred on the primary screen once the window has its size
};

// What CreateWindowExW is called with. The base form fills it from its properties; a derived
// form may change any of it in CreateParams before the window exists.
struct TCreateParams {
    std::wstring Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;  // the owner of a pop-up, the parent of a child window
};

class TForm {
  public:
    TForm(TApplication& Application, std::wstring ClassName);
    // Destroys the window if it still exists, without FormDestroy: a derived part is already
    // gone here, so owners call DestroyHandle first.
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Creates the window from CreateParams, applies the design size and position, then runs
    // FormCreate. Called once, by the application's CreateForm.
    void Create();
    // Runs FormDestroy and destroys the window; nothing when there is no window.
    void DestroyHandle();

    void Show();
    void Hide();
    // Hides the form; closing the main form also ends the application's message loop.
    void Close();
    // A close asked for from outside the program (Alt+F4, the window menu's or the task bar's
    // Close): closes unless FormCloseQuery refuses.
    void RequestClose();

    void SetBounds(int Left, int Top, int Width, int Height);
    int Width() const;
    int Height() const;
    void SetClientSize(int Width, int Height);
    int ClientWidth() const;
    int ClientHeight() const;

    void SetColor(COLORREF Color);
    COLORREF Color() const { return Color_; }
    void SetCaption(std::wstring_view Caption);
    void SetBorderStyle(TFormBorderStyle BorderStyle) { BorderStyle_ = BorderStyle; }
    void SetPosition(TPosition Position) { Position_ = Position; }

    HWND Handle() const { return Handle_; }
    bool Visible() const;

    // Scaled: the design sizes (client size, controls, fonts) are 96-DPI pixels, scaled to the
    // DPI of the monitor the window is on, and scaled again when it moves to another.
    void SetScaled(bool Scaled) { Scaled_ = Scaled; }
    UINT Dpi() const;
    int Scale(int Value) const;
    // Opacity of the whole window, 255 for none; set before the window is created.
    void SetAlphaBlendValue(BYTE Alpha) { AlphaBlendValue_ = Alpha; }
    // Tab, the arrow keys, Enter and Escape (IDCANCEL) move and press as in a dialog box. Enter
    // presses the default push button, drawn with the thick border (see DefaultButtonFor).
    void SetDialogKeys(bool DialogKeys) { DialogKeys_ = DialogKeys; }
    bool DialogKeys() const { return DialogKeys_; }
    // Draws as the default the push button DefaultButtonFor names for the control that has the
    // focus now. The application calls it after every message of a dialog-keyed form, since the
    // focus moves only in answer to one; a form whose choice depends on more than the focus
    // calls it when that changes.
    void UpdateDefaultButton();
    HBRUSH Brush() const { return Brush_.get(); }

    // For the controls: they register while their window exists.
    void AddControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // For the controls: an id no other control of the form is given.
    int NewControlId() { return NextControlId_++; }

  protected:
    virtual void CreateParams(TCreateParams& Params);

    // Events. FormResize and the key events are raised only from FormCreate on; FormResize at
    // least once before the form is first shown, even when its placement kept the size it had.
    virtual void FormCreate() {}
    // Just before the window becomes visible.
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    // The mouse moved over the form's bare surface.
    virtual void FormMouseMove() {}
    // The mouse moved over a control (one whose window takes the mouse).
    virtual void ControlMouseMove(TControl& /*Control*/) {}
    virtual void FormResize() {}
    // Setting Key to 0 keeps the key from the default handling.
    virtual void FormKeyDown(WORD& /*Key*/) {}
    // Only key presses that yield a character (WM_CHAR) raise it.
    virtual void FormKeyPress(wchar_t& /*Key*/) {}
    // Asked before a close from outside the program; setting CanClose to false refuses it. The
    // program's own Close and the end of the session never ask.
    virtual void FormCloseQuery(bool& /*CanClose*/) {}

    // The push button Enter presses while Focused has the keyboard focus (nullptr: no control
    // of the form has it). As in a dialog box: a focused push button itself, otherwise the
    // button with the id IDOK, if there is one.
    virtual TControl* DefaultButtonFor(TControl* Focused);

    // Every message of the window; the base raises the events above.
    virtual LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam);

    TApplication& Application() const { return Application_; }

  private:
    static LRESULT CALLBACK StaticWindowProc(HWND Window, UINT Message, WPARAM WParam,
                                             LPARAM LParam);
    void WindowDestroyed();
    RECT BoundsInParent() const;
    void PlaceAtScreenCenter();
    TControl* ControlOf(HWND Window, int Id) const;
    void ChangeDpi(UINT NewDpi, const RECT& Suggested);
    void KeepFocus(bool Activated);

    TApplication& Application_;
    std::wstring ClassName_;
    std::shared_ptr<TWindowClass> Class_;
    HWND Handle_ = nullptr;

    std::wstring Caption_;
    TFormBorderStyle BorderStyle_ = bsSizeable;
    TPosition Position_ = poDesigned;
    RECT DesignBounds_{0, 0, 320, 240};
    bool HasDesignClientSize_ = false;
    SIZE DesignClientSize_{};
    COLORREF Color_;
    TUniqueBrush Brush_;

    bool Scaled_ = false;
    UINT Dpi_ = 0;  // the DPI WM_DPICHANGED gave; 0: the window's as the system tells
    BYTE AlphaBlendValue_ = 255;
    bool DialogKeys_ = false;
    HWND FocusedControl_ = nullptr;
    TControl* DefaultButton_ = nullptr;  // drawn as the default
    std::vector<TControl*> Controls_;
    int NextControlId_ = 100;  // above the ids the system gives a meaning (IDOK ... IDCONTINUE)

    bool EventsEnabled_ = false;  // between FormCreate and FormDestroy
    bool Resized_ = false;        // FormResize was raised
    bool Destroying_ = false;     // DestroyHandle is on its way
};

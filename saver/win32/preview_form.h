#pragma once
// The preview: a child window filling the host's preview area with a still picture of the
// screen, scaled down, and the fly photograph at its top left (preview_picture.h).

#include "forms/form.h"
#include "gdi_handles.h"
#include "preview_picture.h"

// The host's preview window, from the command line; the preview's parent for the whole run.
extern HWND PreviewParentHandle;

class TPrvForm final : public TForm {
  public:
    explicit TPrvForm(TApplication& Application);

  protected:
    void CreateParams(TCreateParams& Params) override;
    void FormCreate() override;
    void FormResize() override;
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

  private:
    void Paint();

    TPixelImage Screen_;  // the snapshot taken once, in FormCreate
    TPixelImage Fly_;
    TUniqueBitmap Picture_;  // the composed picture at the form's size
};

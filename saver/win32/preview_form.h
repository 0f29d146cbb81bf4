#pragma once
// The preview: a child window filling the host's preview area with two pictures, Image1 (the
// screen's snapshot, stretched over the whole form) and ImageFly (the fly photograph in a fifth
// of the form at 20, 20, see-through where it has the colour of its lower-left pixel). Both
// paint their part of one picture composed at the form's size (preview_picture.h), so the fly's
// see-through edge shows the snapshot exactly as it lies beneath.

#include <memory>

#include "forms/form.h"
#include "forms/standard_controls.h"
#include "gdi_handles.h"
#include "preview_picture.h"

class TPrvForm final : public TForm {
  public:
    // ParentHandle: the host's preview window, from the command line; the form's parent for the
    // whole run.
    TPrvForm(TApplication& Application, HWND ParentHandle);
    ~TPrvForm() override;
    TPrvForm(const TPrvForm&) = delete;
    TPrvForm& operator=(const TPrvForm&) = delete;

  protected:
    void CreateParams(TCreateParams& Params) override;
    void FormCreate() override;
    void FormResize() override;

  private:
    // Paints the composed picture's part under a control at Left, Top of the form.
    void PaintPart(HDC DC, const RECT& Client, int Left, int Top) const;

    HWND ParentHandle_;
    TPixelImage Screen_;  // the snapshot taken once, in FormCreate
    TPixelImage Fly_;
    TUniqueBitmap Picture_;  // the composed picture at the form's size
    std::unique_ptr<TPaintBox> Image1_;
    std::unique_ptr<TPaintBox> ImageFly_;
};

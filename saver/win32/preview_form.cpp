#include "preview_form.h"

HWND PreviewParentHandle = nullptr;

TPrvForm::TPrvForm(TApplication& Application) : TForm(Application, L"TPrvForm") {
    SetBorderStyle(bsNone);
    SetColor(GetSysColor(COLOR_BTNFACE));
    // Replaced by the host's size as soon as start-up places the form.
    SetBounds(0, 0, 570, 328);
}

void TPrvForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.WndParent = PreviewParentHandle;
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
}

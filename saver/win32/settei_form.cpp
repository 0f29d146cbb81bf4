#include "settei_form.h"

TSetteiForm::TSetteiForm(TApplication& Application) : TForm(Application, L"TSetteiForm") {
    SetCaption(L"ピコラの設定");
    SetBorderStyle(bsDialog);
    SetColor(RGB(255, 255, 255));
    SetClientSize(554, 306);
    SetPosition(poScreenCenter);
}

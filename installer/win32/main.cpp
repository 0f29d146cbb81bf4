// installer.exe: copies the screensaver and its data into the system folder.

#include <windows.h>

#include <exception>

#include "forms/application.h"
#include "forms/wide_text.h"
#include "installer_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TApplication application;
    try {
        application.Initialize();
        application.SetTitle(L"ピコラ");  // the caption of its message boxes
        // The form carries the task-bar button; the application's window shows none.
        application.HideApplicationWindow();
        application.CreateForm<TForm1>();
        application.Run();
        return 0;
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, WideFromUtf8(error.what()).c_str(), application.Title().c_str(),
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}

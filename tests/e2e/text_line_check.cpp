// Writes one line of Japanese text with the text writer on the real Direct3D 9 and GDI's glyph
// outlines, checks where its glyphs and ink lie, and saves it as a PNG for a person to look at.
// Prints each problem found and exits with 1 when there is any.
//
// Usage: text-line-check OUTPUT.png

#include <windows.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "check_window.h"
#include "dg_carad.h"
#include "dg_check_result.h"
#include "png_file.h"
#include "text_line_check.h"
#include "win32_owner_window.h"

namespace {

// What a halt of the device layer exits with: anything but 0, so that it reads as a failure.
constexpr int HaltExitCode = 3;

int Run(const char* Output) {
    const TCheckWindow window(320, 200, L"text-line-check");
    ShowWindow(window.Handle(), SW_SHOW);
    PumpMessages();
    TWin32OwnerWindow owner(window.Handle());
    TDGCarad dg(owner);
    dg.Loaded();
    int problems = 0;
    {
        TSXTextWriter writer(dg, D3DFMT_A8R8G8B8, 16);
        writer.SetFont(TSXFont{TextLineFace, -24, GlyphStyleBold});
        TDGTexture texture(dg, {D3DFMT_A8R8G8B8}, 0, D3DPOOL_MANAGED, 1, "text line");
        texture.SetSize(512, 40);
        const TTextLineResult line = DrawAndCheckTextLine(writer, texture);
        for (const auto& problem : line.Problems) {
            std::printf("problem: %s\n", problem.c_str());
            ++problems;
        }
        if (!line.Picture.empty()) {
            WritePngFile(Output, line.Width, line.Height, line.Picture);
        }
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int Count, char** Arguments) {
    SetProgramExitCode(HaltExitCode);
    if (Count != 2) {
        std::printf("usage: text-line-check OUTPUT.png\n");
        return 2;
    }
    try {
        return Run(Arguments[1]);
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}

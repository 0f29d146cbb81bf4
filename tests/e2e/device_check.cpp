// Runs the device component and its textures on the real Direct3D 9: a framed window, a device
// of its client size, textures from a BMP file, an archive entry and a GDI bitmap, keyed the way
// the saver keys them, drawn as quads and read back pixel by pixel; then the same after the
// device is made again for another window size. The expected pictures come from the sources
// themselves (the BMP bytes parsed here, the GDI drawing replayed in memory), never from a
// texture. Any failure the device layer reports ends the program through its halt, with the
// exit code set below.
//
// Usage: device-check ARCHIVE ENTRY ENTRY_BMP KEYED_BMP PLAIN_BMP [--hold]
//   ENTRY_BMP is the BMP file ARCHIVE's entry ENTRY was packed from. With --hold the last
//   frame stays on screen until a line arrives on standard input.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dg_carad.h"
#include "dg_check_result.h"
#include "dg_texture.h"
#include "gdi_handles.h"
#include "little_endian.h"
#include "win32_bitmap.h"
#include "win32_owner_window.h"

namespace {

// What a halt of the device layer exits with: anything but 0, so that it reads as a failure.
constexpr int HaltExitCode = 3;

// In none of the pictures, so that every keyed texel shows as this.
constexpr std::uint32_t Background = 0xFF00FF;
constexpr D3DCOLOR KeyColour = 0xFFFFFFFF;

constexpr int FirstWidth = 480;
constexpr int FirstHeight = 320;
constexpr int SecondWidth = 560;
constexpr int SecondHeight = 400;

// --- resources --------------------------------------------------------------------------

template <class T>
struct TComRelease {
    void operator()(T* Object) const { Object->Release(); }
};
template <class T>
using TComPtr = std::unique_ptr<T, TComRelease<T>>;

LRESULT CALLBACK CheckWindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    return DefWindowProcW(Window, Message, W, L);
}

class TCheckWindow {
  public:
    TCheckWindow(int ClientWidth, int ClientHeight) : Instance_(GetModuleHandleW(nullptr)) {
        WNDCLASSEXW Class{};
        Class.cbSize = sizeof Class;
        Class.lpfnWndProc = CheckWindowProc;
        Class.hInstance = Instance_;
        Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // No background brush: Direct3D paints the whole client area.
        Class.lpszClassName = ClassName;
        if (RegisterClassExW(&Class) == 0) {
            throw std::runtime_error("RegisterClassExW failed");
        }
        RECT Outer{0, 0, ClientWidth, ClientHeight};
        AdjustWindowRectEx(&Outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        Window_ = CreateWindowExW(0, ClassName, L"device-check", WS_OVERLAPPEDWINDOW, 40, 40,
                                  Outer.right - Outer.left, Outer.bottom - Outer.top, nullptr,
                                  nullptr, Instance_, nullptr);
        if (Window_ == nullptr) {
            UnregisterClassW(ClassName, Instance_);
            throw std::runtime_error("CreateWindowExW failed");
        }
    }
    ~TCheckWindow() {
        DestroyWindow(Window_);
        UnregisterClassW(ClassName, Instance_);
    }
    TCheckWindow(const TCheckWindow&) = delete;
    TCheckWindow& operator=(const TCheckWindow&) = delete;

    HWND Handle() const { return Window_; }

  private:
    static constexpr wchar_t ClassName[] = L"PikoraDeviceCheck";
    HINSTANCE Instance_;
    HWND Window_ = nullptr;
};

void PumpMessages() {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
}

void Check(HRESULT Result, const char* What) {
    if (FAILED(Result)) {
        char Text[128];
        std::snprintf(Text, sizeof Text, "%s failed (0x%08lx)", What,
                      static_cast<unsigned long>(Result));
        throw std::runtime_error(Text);
    }
}

// --- expected pictures ------------------------------------------------------------------

// Colours as 0xRRGGBB, top row first.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
};

// Count bytes at At, least significant first; a file cut short throws.
std::uint32_t ReadLE(const std::vector<std::uint8_t>& Bytes, std::size_t At, int Count) {
    if (At + static_cast<std::size_t>(Count) > Bytes.size()) {
        throw std::out_of_range("the BMP file is cut short");
    }
    return ReadLittleN(Bytes.data() + At, Count);
}

// A 24-bit bottom-up BMP file, read straight from its bytes.
TPicture ReadBMP24(const std::string& FileName) {
    std::ifstream File(FileName, std::ios::binary);
    const std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(File)),
                                          std::istreambuf_iterator<char>());
    if (Bytes.size() < 54 || Bytes[0] != 'B' || Bytes[1] != 'M' || ReadLE(Bytes, 28, 2) != 24 ||
        ReadLE(Bytes, 30, 4) != 0) {
        throw std::runtime_error("not an uncompressed 24-bit BMP: " + FileName);
    }
    TPicture Picture;
    Picture.Width = static_cast<int>(ReadLE(Bytes, 18, 4));
    Picture.Height = static_cast<int>(ReadLE(Bytes, 22, 4));
    if (Picture.Width <= 0 || Picture.Height <= 0) {
        throw std::runtime_error("not a bottom-up BMP: " + FileName);
    }
    const std::size_t Offset = ReadLE(Bytes, 10, 4);
    const std::size_t Row = (static_cast<std::size_t>(Picture.Width) * 3 + 3) & ~std::size_t{3};
    Picture.Pixels.resize(static_cast<std::size_t>(Picture.Width) * Picture.Height);
    for (int Y = 0; Y < Picture.Height; ++Y) {
        const std::size_t RowStart = Offset + (Picture.Height - 1 - Y) * Row;
        for (int X = 0; X < Picture.Width; ++X) {
            Picture.Pixels[static_cast<std::size_t>(Y) * Picture.Width + X] =
                ReadLE(Bytes, RowStart + static_cast<std::size_t>(X) * 3, 3);
        }
    }
    return Picture;
}

// The GDI picture: filled rectangles, later ones over earlier ones. White is the key; the
// near-white one must stay opaque; the one-pixel corners catch a flipped or shifted copy.
struct TPaint {
    RECT Area;
    std::uint32_t Colour;  // 0xRRGGBB
};

constexpr int BitmapWidth = 64;
constexpr int BitmapHeight = 48;
const TPaint BitmapPaints[] = {
    {{0, 0, BitmapWidth, BitmapHeight}, 0xFFFFFF},
    {{4, 4, 20, 20}, 0xFF0000},
    {{24, 4, 40, 20}, 0x00FF00},
    {{44, 4, 60, 20}, 0x0000FF},
    {{4, 26, 30, 44}, 0xFFFEFF},
    {{34, 26, 60, 44}, 0x000000},
    {{40, 30, 50, 40}, 0xFFFFFF},
    {{0, 0, 1, 1}, 0x800000},
    {{BitmapWidth - 1, 0, BitmapWidth, 1}, 0x008000},
    {{0, BitmapHeight - 1, 1, BitmapHeight}, 0x000080},
    {{BitmapWidth - 1, BitmapHeight - 1, BitmapWidth, BitmapHeight}, 0x808000},
};

TPicture PaintedPicture() {
    TPicture Picture;
    Picture.Width = BitmapWidth;
    Picture.Height = BitmapHeight;
    Picture.Pixels.resize(static_cast<std::size_t>(BitmapWidth) * BitmapHeight);
    for (const TPaint& Paint : BitmapPaints) {
        for (LONG Y = Paint.Area.top; Y < Paint.Area.bottom; ++Y) {
            for (LONG X = Paint.Area.left; X < Paint.Area.right; ++X) {
                Picture.Pixels[static_cast<std::size_t>(Y) * BitmapWidth + X] = Paint.Colour;
            }
        }
    }
    return Picture;
}

TUniqueBitmap PaintedBitmap() {
    const TScreenDC Screen;
    TUniqueBitmap Bitmap(CreateCompatibleBitmap(Screen.Get(), BitmapWidth, BitmapHeight));
    if (!Bitmap) {
        throw std::runtime_error("CreateCompatibleBitmap failed");
    }
    const TMemoryDC DC(Screen.Get());
    // Deselected when this scope ends: a texture reads the bitmap only when it is free.
    const TSelection Selected(DC.Get(), Bitmap.get());
    for (const TPaint& Paint : BitmapPaints) {
        const std::uint32_t C = Paint.Colour;
        const TUniqueBrush Brush(CreateSolidBrush(RGB(C >> 16 & 0xFF, C >> 8 & 0xFF, C & 0xFF)));
        if (!Brush || FillRect(DC.Get(), &Paint.Area, Brush.get()) == 0) {
            throw std::runtime_error("painting the bitmap failed");
        }
    }
    GdiFlush();
    return Bitmap;
}

// --- drawing and reading back -----------------------------------------------------------

struct TQuad {
    const TDGTexture* Texture;
    const TPicture* Expected;
    bool Keyed;
    int X;
    int Y;
};

struct TVertex {
    float X, Y, Z, RHW;
    float U, V;
};
constexpr DWORD VertexFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;

void DrawFrame(IDirect3DDevice9& Device, const std::vector<TQuad>& Quads) {
    Check(Device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | Background, 1.0f, 0), "Clear");
    Check(Device.BeginScene(), "BeginScene");
    Device.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    Device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device.SetRenderState(D3DRS_LIGHTING, FALSE);
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Check(Device.SetFVF(VertexFormat), "SetFVF");
    for (const TQuad& Quad : Quads) {
        // Half a pixel up and left: pixel centres then fall on texel centres.
        const float L = static_cast<float>(Quad.X) - 0.5f;
        const float T = static_cast<float>(Quad.Y) - 0.5f;
        const float R = L + static_cast<float>(Quad.Texture->Width);
        const float B = T + static_cast<float>(Quad.Texture->Height);
        const float U = Quad.Texture->MaxU;
        const float V = Quad.Texture->MaxV;
        const TVertex Strip[4] = {
            {L, T, 0, 1, 0, 0}, {R, T, 0, 1, U, 0}, {L, B, 0, 1, 0, V}, {R, B, 0, 1, U, V}};
        Check(Device.SetTexture(0, Quad.Texture->Texture), "SetTexture");
        Check(Device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Strip, sizeof(TVertex)),
              "DrawPrimitiveUP");
    }
    // Unbound, so that only the texture objects hold their textures.
    Device.SetTexture(0, nullptr);
    Check(Device.EndScene(), "EndScene");
}

std::uint32_t ExpectedAt(const std::vector<TQuad>& Quads, int X, int Y) {
    for (const TQuad& Quad : Quads) {
        const int PX = X - Quad.X;
        const int PY = Y - Quad.Y;
        if (PX >= 0 && PY >= 0 && PX < Quad.Expected->Width && PY < Quad.Expected->Height) {
            const std::uint32_t Source = Quad.Expected->At(PX, PY);
            return Quad.Keyed && Source == 0xFFFFFF ? Background : Source;
        }
    }
    return Background;
}

// Compares the back buffer with the expected frame; prints the first few differences. Gives
// the number of background pixels, or -1 on a mismatch.
long CheckFrame(TDGCarad& DG, const std::vector<TQuad>& Quads, const char* Name) {
    IDirect3DSurface9* BackBuffer = DG.BackBuffers(0);
    D3DSURFACE_DESC Desc{};
    Check(BackBuffer->GetDesc(&Desc), "GetDesc");
    std::printf("backbuffer %ux%u\n", Desc.Width, Desc.Height);
    if (Desc.Format != D3DFMT_X8R8G8B8 && Desc.Format != D3DFMT_A8R8G8B8) {
        std::printf("%s back buffer format %d not handled\n", Name, static_cast<int>(Desc.Format));
        return -1;
    }
    IDirect3DSurface9* Raw = nullptr;
    Check(DG.Device()->CreateOffscreenPlainSurface(Desc.Width, Desc.Height, Desc.Format,
                                                   D3DPOOL_SYSTEMMEM, &Raw, nullptr),
          "CreateOffscreenPlainSurface");
    const TComPtr<IDirect3DSurface9> Copy(Raw);
    Check(DG.Device()->GetRenderTargetData(BackBuffer, Copy.get()), "GetRenderTargetData");
    D3DLOCKED_RECT Lock{};
    Check(Copy->LockRect(&Lock, nullptr, D3DLOCK_READONLY), "LockRect");
    long Mismatches = 0;
    long BackgroundPixels = 0;
    for (int Y = 0; Y < static_cast<int>(Desc.Height); ++Y) {
        const auto* Row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const char*>(Lock.pBits) + static_cast<std::ptrdiff_t>(Y) * Lock.Pitch);
        for (int X = 0; X < static_cast<int>(Desc.Width); ++X) {
            const std::uint32_t Got = Row[X] & 0xFFFFFF;
            const std::uint32_t Expected = ExpectedAt(Quads, X, Y);
            BackgroundPixels += Expected == Background ? 1 : 0;
            if (Got != Expected && ++Mismatches <= 8) {
                std::printf("%s at %d,%d got %06x expected %06x\n", Name, X, Y,
                            static_cast<unsigned>(Got), static_cast<unsigned>(Expected));
            }
        }
    }
    Check(Copy->UnlockRect(), "UnlockRect");
    if (Mismatches != 0) {
        std::printf("%s mismatch %ld pixels\n", Name, Mismatches);
        return -1;
    }
    std::printf("%s ok\n", Name);
    return BackgroundPixels;
}

bool CheckClientSize(HWND Window, int Width, int Height) {
    RECT Client{};
    GetClientRect(Window, &Client);
    std::printf("client %ldx%ld\n", Client.right - Client.left, Client.bottom - Client.top);
    return Client.right - Client.left == Width && Client.bottom - Client.top == Height;
}

std::unique_ptr<TDGTexture> MakeTexture(TDGCarad& DG, const char* Name) {
    auto Texture = std::make_unique<TDGTexture>(
        DG, std::vector<D3DFORMAT>(DGAlphaFormats.begin(), DGAlphaFormats.end()), 0,
        D3DPOOL_MANAGED, 0, Name);
    Texture->FillColor = 0x00FFFFFF;
    return Texture;
}

void KeyWhite(TDGTexture& Texture) {
    Texture.SetColorKey(
        RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)}, KeyColour);
}

int Run(int Count, char** Arguments) {
    if (Count != 6 && !(Count == 7 && std::string(Arguments[6]) == "--hold")) {
        std::printf("usage: device-check ARCHIVE ENTRY ENTRY_BMP KEYED_BMP PLAIN_BMP [--hold]\n");
        return 1;
    }
    const std::string Archive = Arguments[1];
    const std::string Entry = Arguments[2];
    const TPicture EntryPicture = ReadBMP24(Arguments[3]);
    const std::string KeyedFile = Arguments[4];
    const TPicture KeyedPicture = ReadBMP24(KeyedFile);
    const std::string PlainFile = Arguments[5];
    const TPicture PlainPicture = ReadBMP24(PlainFile);
    const TPicture BitmapPicture = PaintedPicture();
    const bool Hold = Count == 7;
    bool Passed = true;

    const TCheckWindow Window(FirstWidth, FirstHeight);
    ShowWindow(Window.Handle(), SW_SHOWNORMAL);
    UpdateWindow(Window.Handle());
    PumpMessages();

    TWin32OwnerWindow Owner(Window.Handle());
    auto DG = std::make_unique<TDGCarad>(Owner);
    DG->Loaded();
    PumpMessages();
    Passed &= CheckClientSize(Window.Handle(), FirstWidth, FirstHeight);

    auto FromArchive = MakeTexture(*DG, "archive");
    FromArchive->LoadFromFile(Entry, Archive);
    KeyWhite(*FromArchive);
    auto FromFile = MakeTexture(*DG, "file");
    FromFile->LoadFromFile(KeyedFile, "");
    KeyWhite(*FromFile);
    // Not keyed: it stays a file texture and is read again when the device is made anew.
    auto PlainFromFile = MakeTexture(*DG, "plain");
    PlainFromFile->LoadFromFile(PlainFile, "");
    auto FromBitmap = MakeTexture(*DG, "bitmap");
    {
        const TUniqueBitmap Bitmap = PaintedBitmap();
        FromBitmap->LoadFromBitmap(TWin32Bitmap(Bitmap.get()));
    }
    KeyWhite(*FromBitmap);

    const std::vector<TQuad> Quads = {
        {FromArchive.get(), &EntryPicture, true, 8, 8},
        {FromFile.get(), &KeyedPicture, true, 216, 8},
        {PlainFromFile.get(), &PlainPicture, false, 8, 166},
        {FromBitmap.get(), &BitmapPicture, true, 216, 128},
    };

    DrawFrame(*DG->Device(), Quads);
    Passed &= CheckFrame(*DG, Quads, "first-frame") >= 0;

    DG->SetWindowMode(SecondWidth, SecondHeight, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE,
                      0);
    PumpMessages();
    Passed &= CheckClientSize(Window.Handle(), SecondWidth, SecondHeight);
    DrawFrame(*DG->Device(), Quads);
    const long BackgroundPixels = CheckFrame(*DG, Quads, "second-frame");
    Passed &= BackgroundPixels >= 0;

    if (Hold) {
        // Two frames: the first one presented after the window's resize can still come out at
        // the old size (Wine's GL takes a window's new size at the next frame).
        for (int i = 0; i < 2; ++i) {
            DrawFrame(*DG->Device(), Quads);
            Check(DG->Device()->Present(nullptr, nullptr, nullptr, nullptr), "Present");
            PumpMessages();
        }
        std::printf("shown background=%ld\n", BackgroundPixels);
        std::fflush(stdout);
        char Line[16];
        std::fgets(Line, sizeof Line, stdin);
    }

    FromArchive.reset();
    FromFile.reset();
    PlainFromFile.reset();
    FromBitmap.reset();
    DG.reset();
    std::printf("released\n");
    return Passed ? 0 : 1;
}

}  // namespace

int main(int Count, char** Arguments) {
    SetProgramExitCode(HaltExitCode);
    try {
        return Run(Count, Arguments);
    } catch (const std::exception& Error) {
        std::printf("error %s\n", Error.what());
        return 1;
    }
}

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

#include "back_buffer.h"
#include "byte_order.h"
#include "check_window.h"
#include "dg_carad.h"
#include "dg_check_result.h"
#include "dg_texture.h"
#include "gdi_handles.h"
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
    std::ifstream file(FileName, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || ReadLE(bytes, 28, 2) != 24 ||
        ReadLE(bytes, 30, 4) != 0) {
        throw std::runtime_error("not an uncompressed 24-bit BMP: " + FileName);
    }
    TPicture picture;
    picture.Width = static_cast<int>(ReadLE(bytes, 18, 4));
    picture.Height = static_cast<int>(ReadLE(bytes, 22, 4));
    if (picture.Width <= 0 || picture.Height <= 0) {
        throw std::runtime_error("not a bottom-up BMP: " + FileName);
    }
    const std::size_t offset = ReadLE(bytes, 10, 4);
    const std::size_t row = (static_cast<std::size_t>(picture.Width) * 3 + 3) & ~std::size_t{3};
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
        const std::size_t rowStart = offset + (picture.Height - 1 - y) * row;
        for (int x = 0; x < picture.Width; ++x) {
            picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] =
                ReadLE(bytes, rowStart + static_cast<std::size_t>(x) * 3, 3);
        }
    }
    return picture;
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
    TPicture picture;
    picture.Width = BitmapWidth;
    picture.Height = BitmapHeight;
    picture.Pixels.resize(static_cast<std::size_t>(BitmapWidth) * BitmapHeight);
    for (const TPaint& paint : BitmapPaints) {
        for (LONG y = paint.Area.top; y < paint.Area.bottom; ++y) {
            for (LONG x = paint.Area.left; x < paint.Area.right; ++x) {
                picture.Pixels[static_cast<std::size_t>(y) * BitmapWidth + x] = paint.Colour;
            }
        }
    }
    return picture;
}

TUniqueBitmap PaintedBitmap() {
    const TScreenDC screen;
    TUniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), BitmapWidth, BitmapHeight));
    if (!bitmap) {
        throw std::runtime_error("CreateCompatibleBitmap failed");
    }
    const TMemoryDC dc(screen.Get());
    // Deselected when this scope ends: a texture reads the bitmap only when it is free.
    const TSelection selected(dc.Get(), bitmap.get());
    for (const TPaint& paint : BitmapPaints) {
        const std::uint32_t c = paint.Colour;
        const TUniqueBrush brush(CreateSolidBrush(RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF)));
        if (!brush || FillRect(dc.Get(), &paint.Area, brush.get()) == 0) {
            throw std::runtime_error("painting the bitmap failed");
        }
    }
    GdiFlush();
    return bitmap;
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
    ThrowIfFailed(Device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | Background, 1.0f, 0),
                  "Clear");
    ThrowIfFailed(Device.BeginScene(), "BeginScene");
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
    ThrowIfFailed(Device.SetFVF(VertexFormat), "SetFVF");
    for (const TQuad& quad : Quads) {
        // Half a pixel up and left: pixel centres then fall on texel centres.
        const float l = static_cast<float>(quad.X) - 0.5f;
        const float t = static_cast<float>(quad.Y) - 0.5f;
        const float r = l + static_cast<float>(quad.Texture->Width);
        const float b = t + static_cast<float>(quad.Texture->Height);
        const float u = quad.Texture->MaxU;
        const float v = quad.Texture->MaxV;
        const TVertex strip[4] = {
            {l, t, 0, 1, 0, 0}, {r, t, 0, 1, u, 0}, {l, b, 0, 1, 0, v}, {r, b, 0, 1, u, v}};
        ThrowIfFailed(Device.SetTexture(0, quad.Texture->Texture), "SetTexture");
        ThrowIfFailed(Device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TVertex)),
                      "DrawPrimitiveUP");
    }
    // Unbound, so that only the texture objects hold their textures.
    Device.SetTexture(0, nullptr);
    ThrowIfFailed(Device.EndScene(), "EndScene");
}

std::uint32_t ExpectedAt(const std::vector<TQuad>& Quads, int X, int Y) {
    for (const TQuad& quad : Quads) {
        const int px = X - quad.X;
        const int py = Y - quad.Y;
        if (px >= 0 && py >= 0 && px < quad.Expected->Width && py < quad.Expected->Height) {
            const std::uint32_t source = quad.Expected->At(px, py);
            return quad.Keyed && source == 0xFFFFFF ? Background : source;
        }
    }
    return Background;
}

// Compares the back buffer with the expected frame; prints the first few differences. Gives
// the number of background pixels, or -1 on a mismatch.
long CheckFrame(TDGCarad& DG, const std::vector<TQuad>& Quads, const char* Name) {
    const TDGMemoryBitmap frame = ReadBackBuffer(DG);
    std::printf("backbuffer %ux%u\n", frame.Width(), frame.Height());
    long mismatches = 0;
    long backgroundPixels = 0;
    for (int y = 0; y < static_cast<int>(frame.Height()); ++y) {
        for (int x = 0; x < static_cast<int>(frame.Width()); ++x) {
            const std::uint32_t got = frame.Pixel(x, y) & 0xFFFFFF;
            const std::uint32_t expected = ExpectedAt(Quads, x, y);
            backgroundPixels += expected == Background ? 1 : 0;
            if (got != expected && ++mismatches <= 8) {
                std::printf("%s at %d,%d got %06x expected %06x\n", Name, x, y,
                            static_cast<unsigned>(got), static_cast<unsigned>(expected));
            }
        }
    }
    if (mismatches != 0) {
        std::printf("%s mismatch %ld pixels\n", Name, mismatches);
        return -1;
    }
    std::printf("%s ok\n", Name);
    return backgroundPixels;
}

bool CheckClientSize(HWND Window, int Width, int Height) {
    RECT client{};
    GetClientRect(Window, &client);
    std::printf("client %ldx%ld\n", client.right - client.left, client.bottom - client.top);
    return client.right - client.left == Width && client.bottom - client.top == Height;
}

std::unique_ptr<TDGTexture> MakeTexture(TDGCarad& DG, const char* Name) {
    auto texture = std::make_unique<TDGTexture>(
        DG, std::vector<D3DFORMAT>(DGAlphaFormats.begin(), DGAlphaFormats.end()), 0,
        D3DPOOL_MANAGED, 0, Name);
    texture->FillColor = 0x00FFFFFF;
    return texture;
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
    const std::string archive = Arguments[1];
    const std::string entry = Arguments[2];
    const TPicture entryPicture = ReadBMP24(Arguments[3]);
    const std::string keyedFile = Arguments[4];
    const TPicture keyedPicture = ReadBMP24(keyedFile);
    const std::string plainFile = Arguments[5];
    const TPicture plainPicture = ReadBMP24(plainFile);
    const TPicture bitmapPicture = PaintedPicture();
    const bool hold = Count == 7;
    bool passed = true;

    const TCheckWindow window(FirstWidth, FirstHeight, L"device-check");
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    UpdateWindow(window.Handle());
    PumpMessages();

    TWin32OwnerWindow owner(window.Handle());
    auto dg = std::make_unique<TDGCarad>(owner);
    dg->Loaded();
    PumpMessages();
    passed &= CheckClientSize(window.Handle(), FirstWidth, FirstHeight);

    auto fromArchive = MakeTexture(*dg, "archive");
    fromArchive->LoadFromFile(entry, archive);
    KeyWhite(*fromArchive);
    auto fromFile = MakeTexture(*dg, "file");
    fromFile->LoadFromFile(keyedFile, "");
    KeyWhite(*fromFile);
    // Not keyed: it stays a file texture and is read again when the device is made anew.
    auto plainFromFile = MakeTexture(*dg, "plain");
    plainFromFile->LoadFromFile(plainFile, "");
    auto fromBitmap = MakeTexture(*dg, "bitmap");
    {
        const TUniqueBitmap bitmap = PaintedBitmap();
        fromBitmap->LoadFromBitmap(TWin32Bitmap(bitmap.get()));
    }
    KeyWhite(*fromBitmap);

    const std::vector<TQuad> quads = {
        {fromArchive.get(), &entryPicture, true, 8, 8},
        {fromFile.get(), &keyedPicture, true, 216, 8},
        {plainFromFile.get(), &plainPicture, false, 8, 166},
        {fromBitmap.get(), &bitmapPicture, true, 216, 128},
    };

    DrawFrame(*dg->Device(), quads);
    passed &= CheckFrame(*dg, quads, "first-frame") >= 0;

    dg->SetWindowMode(SecondWidth, SecondHeight, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE,
                      0);
    PumpMessages();
    passed &= CheckClientSize(window.Handle(), SecondWidth, SecondHeight);
    DrawFrame(*dg->Device(), quads);
    const long backgroundPixels = CheckFrame(*dg, quads, "second-frame");
    passed &= backgroundPixels >= 0;

    if (hold) {
        // Two frames: the first one presented after the window's resize can still come out at
        // the old size (Wine's GL takes a window's new size at the next frame).
        for (int i = 0; i < 2; ++i) {
            DrawFrame(*dg->Device(), quads);
            ThrowIfFailed(dg->Device()->Present(nullptr, nullptr, nullptr, nullptr), "Present");
            PumpMessages();
        }
        std::printf("shown background=%ld\n", backgroundPixels);
        std::fflush(stdout);
        char line[16];
        std::fgets(line, sizeof line, stdin);
    }

    fromArchive.reset();
    fromFile.reset();
    plainFromFile.reset();
    fromBitmap.reset();
    dg.reset();
    std::printf("released\n");
    return passed ? 0 : 1;
}

}  // namespace

int main(int Count, char** Arguments) {
    SetProgramExitCode(HaltExitCode);
    try {
        return Run(Count, Arguments);
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}

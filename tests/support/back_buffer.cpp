/*
 * Reads a device's back buffer into a memory bitmap. The back buffer is copied into a
 * system-memory surface that the CPU can lock, and each pixel is taken from there with alpha
 * forced opaque. ThrowIfFailed turns a failing HRESULT into an exception that carries the call's
 * name and code. The copy is held by a unique_ptr with a releasing deleter, so every throw after
 * it is made still releases it.
 */
#include "back_buffer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "byte_order.h"
#include "dg_carad.h"

namespace {

// A deleter for std::unique_ptr that gives up the surface's COM reference instead of deleting it.
struct TSurfaceRelease {
    void operator()(IDirect3DSurface9* Surface) const { Surface->Release(); }
};

}  // namespace

// For example, a LockRect that fails with E_FAIL gives "LockRect failed (0x80004005)". snprintf
// cuts a very long name short at 128 bytes.
void ThrowIfFailed(HRESULT Result, const char* What) {
    if (FAILED(Result)) {
        char text[128];
        std::snprintf(text, sizeof text, "%s failed (0x%08lx)", What,
                      static_cast<unsigned long>(Result));
        throw std::runtime_error(text);
    }
}

TDGMemoryBitmap ReadBackBuffer(TDGCarad& Carad) {
    IDirect3DSurface9* backBuffer = Carad.BackBuffers(0);
    D3DSURFACE_DESC desc{};
    ThrowIfFailed(backBuffer->GetDesc(&desc), "GetDesc");
    // Only these two formats are accepted, because the copy loop reads 4 bytes per pixel.
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) {
        throw std::runtime_error("the back buffer is not 32-bit: format " +
                                 std::to_string(static_cast<int>(desc.Format)));
    }
    IDirect3DSurface9* raw = nullptr;
    // GetRenderTargetData needs a destination of the same size and format as the render target.
    ThrowIfFailed(Carad.Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                              D3DPOOL_SYSTEMMEM, &raw, nullptr),
                  "CreateOffscreenPlainSurface");
    const std::unique_ptr<IDirect3DSurface9, TSurfaceRelease> copy(raw);
    ThrowIfFailed(Carad.Device()->GetRenderTargetData(backBuffer, copy.get()),
                  "GetRenderTargetData");
    D3DLOCKED_RECT lock{};
    ThrowIfFailed(copy->LockRect(&lock, nullptr, D3DLOCK_READONLY), "LockRect");
    TDGMemoryBitmap frame(desc.Width, desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch can be larger than Width * 4, so each row starts at its own Pitch offset.
        const auto* row = static_cast<const std::uint8_t*>(lock.pBits) +
                          static_cast<std::ptrdiff_t>(y) * lock.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * 4;
            // An X8R8G8B8 buffer leaves the top byte undefined, so alpha is always set to 0xFF.
            frame.SetPixel(x, y, 0xFF000000u | ReadLittle32(at));
        }
    }
    // If unlocking throws, the unique_ptr still releases the copy.
    ThrowIfFailed(copy->UnlockRect(), "UnlockRect");
    return frame;
}

// The floor a saver's processor use is measured against: a borderless window over the primary
// screen that presents one textured quad 40 times a second through Direct3D 9 and does nothing
// else, waiting for its messages between frames as the saver does; its window appears with the
// first frame. A character key ends it.
//
// Usage: bare-quad

#include <windows.h>

#include <d3d9.h>
#include <timeapi.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

template <class T>
struct TComRelease {
    // Releases the COM reference when the owning pointer goes out of scope, also when an exception
    // leaves Run.
    void operator()(T* Object) const { Object->Release(); }
};
template <class T>
using TComPtr = std::unique_ptr<T, TComRelease<T>>;

// Set by the window procedure on the same thread and polled by the frame loop in Run.
bool Ended = false;

LRESULT CALLBACK BareWindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_CHAR) {
        Ended = true;
        return 0;
    }
    // Reporting the background as erased keeps GDI from painting over the presented frame.
    if (Message == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(Window, Message, W, L);
}

struct TQuadVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Diffuse;
    float U, V;
};
// The flags' order matches TQuadVertex's fields: screen-space position with RHW, diffuse colour,
// then one pair of texture coordinates.
constexpr DWORD QuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

void Check(HRESULT Result, const char* What) {
    if (FAILED(Result)) {
        throw std::runtime_error(What);
    }
}

int Run() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"PikoraBareQuad";
    RegisterClassExW(&windowClass);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"bare-quad", WS_POPUP, 0, 0,
                                        width, height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error("CreateWindowExW");
    }
    ShowWindow(window, SW_SHOW);

    TComPtr<IDirect3D9> direct3D(Direct3DCreate9(D3D_SDK_VERSION));
    if (!direct3D) {
        throw std::runtime_error("Direct3DCreate9");
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    // In windowed mode an unknown format takes the desktop's current format.
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    IDirect3DDevice9* rawDevice = nullptr;
    // A failure throws, and main prints "error CreateDevice" and exits with 1.
    Check(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &rawDevice),
          "CreateDevice");
    TComPtr<IDirect3DDevice9> device(rawDevice);
    IDirect3DTexture9* rawTexture = nullptr;
    // One 256 x 256 level in the managed pool, filled once from the CPU below.
    Check(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &rawTexture,
                                nullptr),
          "CreateTexture");
    TComPtr<IDirect3DTexture9> texture(rawTexture);
    D3DLOCKED_RECT lock{};
    Check(texture->LockRect(0, &lock, nullptr, 0), "LockRect");
    for (int y = 0; y < 256; ++y) {
        // Rows are addressed through Pitch, which may exceed 256 * 4 bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lock.pBits) +
                                                     y * lock.Pitch);
        for (int x = 0; x < 256; ++x) {
            // Red is x, green is y, blue is x XOR y; x = 3, y = 5 gives 0xFF030506.
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | (x ^ y));
        }
    }
    texture->UnlockRect(0);

    // The half-pixel shift puts pixel centres on texel centres, so the quad spans the screen
    // exactly.
    const auto w = static_cast<float>(width) - 0.5f;
    const auto h = static_cast<float>(height) - 0.5f;
    const TQuadVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                 {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                 {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
                                 {w, h, 0, 1, 0xFFFFFFFF, 1, 1}};
    // One millisecond resolution makes the waits and timeGetTime precise enough for 25 ms frames;
    // undone at the end of the loop.
    timeBeginPeriod(1);
    DWORD next = timeGetTime();
    while (!Ended) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD now = timeGetTime();
        // The signed difference survives wraparound of the millisecond counter: a negative value
        // means the next frame is still due.
        if (static_cast<LONG>(now - next) < 0) {
            // Sleeps until the frame is due but wakes at once on input, so a key press ends the
            // loop without waiting out the frame.
            MsgWaitForMultipleObjectsEx(0, nullptr, next - now, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        // Measured from now rather than from the last deadline, so a late frame is not followed by
        // a burst; 25 ms gives 40 frames a second.
        next = now + 25;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        device->BeginScene();
        device->SetTexture(0, texture.get());
        device->SetFVF(QuadFVF);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TQuadVertex));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Shown with its first frame, as the saver's window is, so that the two programs' start
        // to their first frame can be told by when their windows appear.
        if (!IsWindowVisible(window)) {
            ShowWindow(window, SW_SHOW);
        }
    }
    timeEndPeriod(1);
    // Texture before device, device before the Direct3D object, which goes when Run returns.
    texture.reset();
    device.reset();
    DestroyWindow(window);
    return 0;
}

}  // namespace

int main() {
    try {
        return Run();
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}

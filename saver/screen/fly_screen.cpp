#include "fly_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "changed_areas.h"
#include "cp932.h"
#include "dg_pixel_format.h"
#include "frame_loop.h"
#include "large_fly_pictures.h"
#include "picture_texture.h"
#include "saver_settings.h"
#include "sx_vertex.h"

namespace {

// The window's font: a bold proportional gothic with an em of 24 pixels at 96 DPI, the banner's
// letters. Scaled, it is asked of the platform at the scaled size: glyphs drawn for it.
constexpr TCp932Text SaverFontName{
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N",
    "ＭＳ Ｐゴシック"};
constexpr std::int32_t SaverFontHeight = -24;

// Areas as a region Present takes: a header and the rectangles after it, as the system lays a
// region out.
std::vector<std::uint8_t> DirtyRegion(const std::vector<TRect>& Areas, TSize Screen) {
    std::vector<std::uint8_t> region(offsetof(RGNDATA, Buffer) + Areas.size() * sizeof(RECT));
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(Areas.size());
    header.nRgnSize = static_cast<DWORD>(Areas.size() * sizeof(RECT));
    header.rcBound = RECT{0, 0, Screen.Width, Screen.Height};
    std::memcpy(region.data(), &header, sizeof header);
    for (std::size_t i = 0; i < Areas.size(); ++i) {
        const RECT r{Areas[i].Left, Areas[i].Top, Areas[i].Right, Areas[i].Bottom};
        std::memcpy(region.data() + offsetof(RGNDATA, Buffer) + i * sizeof(RECT), &r, sizeof r);
    }
    return region;
}

}  // namespace

TFlyScreen::TFlyScreen(IFlyScreenWindow& Window, IClock& Clock, ICursor& Cursor,
                       const TSaverOutput& Output, TDGDebugOption Options)
    : Window_(Window), Clock_(Clock), Pointer_(Cursor), KeepsPicture_(Output.KeepsPicture) {
    DG_ = std::make_unique<TDGCarad>(Window_.Owner());
    DG_->UseREFDevice = false;
    DG_->UseSoftwareVertexProcessing = false;
    DG_->SoftwareDisplay = Output.Software;
    DG_->SetDebugOption(Options);
    DG_->Loaded();
}

TFlyScreen::~TFlyScreen() {
    Scene_.reset();
    TextWriter_.reset();
    Banner_.reset();
    Desktop_.reset();
    FlyTextures_.reset();
    DG_.reset();
}

void TFlyScreen::FormCreate(const TFlyScreenFolders& Folders, std::uint64_t Seed,
                            const TSaverOverrides& Overrides) {
    // A path all the way to the file system: a program folder may hold letters that code page
    // 932 lacks, and only the log shows the name as text.
    ArchiveName_ = Folders.Archive.empty()
                       ? (Folders.Program / "PikoraData" / "Pikora.qda").make_preferred()
                       : Folders.Archive;

    TakeDesktop();
    MakeDeviceAtScreenSize();

    Scene_ = std::make_unique<TSXScene>(*DG_, "");
    TextWriter_ = std::make_unique<TSXTextWriter>(*DG_, D3DFMT_A8R8G8B8, 16);
    // The banner is at the primary monitor's scale.
    const std::int32_t bannerDpi = Monitors_->PrimaryDpi();
    TextWriter_->SetFont(
        TSXFont{SaverFontName.Cp932, ScaleToDpi(SaverFontHeight, bannerDpi), GlyphStyleBold});

    // The letters in the writer's format, so that what it writes fits their rows.
    Banner_ = std::make_unique<TBannerStrip>(*DG_, TextWriter_->Format(),
                                             ScaleToDpi(BannerMargin, bannerDpi));
    BannerTravel_.emplace(*Monitors_);

    FlyTextures_ =
        std::make_unique<TFlyTextures>(*DG_, ArchiveName_, Monitors_->MaxDpi() > DefaultDpi);

    TSaverSettings settings = ReadSaverSettings(Folders.Data);
    if (Overrides.FlyCount) {
        settings.FlyCount = *Overrides.FlyCount;
    }
    if (Overrides.DengonText) {
        settings.DengonText = *Overrides.DengonText;
        settings.UseDengon = !settings.DengonText.empty();
    }
    UseDengon_ = settings.UseDengon;
    Gate_ = TPasswordGate(settings.UsePassWord ? settings.PassWordText : std::string());

    // The flies see the pictures at the sizes they really have.
    Random_.emplace(Seed);
    Flies_.emplace(Clock_, *Random_, Pointer_, *Monitors_, FlyTextures_->Sizes());
    Flies_->SetFlyCount(settings.FlyCount);

    if (UseDengon_ && !settings.DengonText.empty()) {
        Banner_->Prepare(settings.DengonText, *TextWriter_);
    }
    Flies_->StartFlyTimers();
}

void TFlyScreen::TakeDesktop() {
    // The desktop as it is, before the window covers it.
    Monitors_.emplace(Window_.Monitors());
    Screen_ = Monitors_->Size();
    // The old picture's textures go first: the new one needs their memory.
    Desktop_.reset();
    const std::unique_ptr<IDGBitmap> desktop = Window_.CaptureScreen();
    Desktop_ = std::make_unique<TDesktopPicture>(
        *DG_, *desktop, static_cast<std::uint32_t>(Screen_.Width),
        static_cast<std::uint32_t>(Screen_.Height), [this] {
            std::unique_ptr<TDGTexture> texture = NewPictureTexture(*DG_);
            texture->FillColor = ClearWhite;
            return texture;
        });
    for (const TDesktopPiece& piece : Desktop_->Pieces()) {
        piece.Texture->SetColorKey(WholePicture(*piece.Texture), KeyWhite);
    }
    Window_.CoverScreen(Screen_);
}

void TFlyScreen::MakeDeviceAtScreenSize() {
    // A window that keeps its picture gets a copying swap chain: the back buffer stays as it
    // was presented, so a frame may redraw only part of it.
    DG_->SetWindowMode(Screen_.Width, Screen_.Height, {}, 0,
                       KeepsPicture_ ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD,
                       D3DMULTISAMPLE_NONE, 0);
    WholeFrameNext_ = true;
}

void TFlyScreen::Resize() {
    // The fly textures, the scene, the text writer and the banner's pictures stay: the device
    // component makes them again with the device. Only what the size decides is made anew.
    TakeDesktop();
    MakeDeviceAtScreenSize();
    // The scene's viewport was the back buffer's size when the scene was made.
    Scene_->SetViewport(0, 0, Screen_.Width, Screen_.Height);
    BannerTravel_.emplace(*Monitors_);
    Flies_->SetMonitors(*Monitors_);
}

std::uint32_t TFlyScreen::RunFrame() {
    MoveFlies();
    RenderFrame();
    return FramePeriodMs;
}

void TFlyScreen::MoveFlies() {
    Flies_->ChaseFlies();
    Flies_->UpdateFlies();
}

void TFlyScreen::RenderFrame() {
    if (!BeginFrame()) {
        return;
    }
    if (KeepsPicture_) {
        RenderChanges();
        return;
    }
    ClearFrame();
    DrawPictures();
    MoveBanner();
    EndFrame();
}

bool TFlyScreen::BeginFrame() {
    IDirect3DDevice9* device = DG_->Device();
    const HRESULT level = device->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET) {
        DG_->ResetDevice();
        WholeFrameNext_ = true;
        return false;
    }
    if (level != D3D_OK) {
        WholeFrameNext_ = true;
        return false;
    }
    device->BeginScene();
    return true;
}

void TFlyScreen::ClearFrame() {
    Scene_->Clear(D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
}

void TFlyScreen::EndFrame() {
    IDirect3DDevice9* device = DG_->Device();
    Scene_->Render();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void TFlyScreen::RenderChanges() {
    IDirect3DDevice9* device = DG_->Device();
    std::vector<TPlacedPicture> moving = MovingPictures();
    const TRect window{0, 0, Screen_.Width, Screen_.Height};
    const std::vector<TRect> changed =
        WholeFrameNext_ ? std::vector<TRect>{window} : ChangedAreas(LastMoving_, moving, window);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    for (const TRect& area : changed) {
        const RECT scissor{area.Left, area.Top, area.Right, area.Bottom};
        device->SetScissorRect(&scissor);
        ClearFrame();
        DrawingArea_ = area;
        DrawPictures();
        DrawingArea_.reset();
        Scene_->Render();
    }
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    MoveBanner();
    device->EndScene();
    const std::vector<std::uint8_t> region = DirtyRegion(changed, Screen_);
    const HRESULT shown =
        device->Present(nullptr, nullptr, nullptr, reinterpret_cast<const RGNDATA*>(region.data()));
    LastMoving_ = std::move(moving);
    WholeFrameNext_ = FAILED(shown);
}

std::vector<TPlacedPicture> TFlyScreen::MovingPictures() {
    std::vector<TPlacedPicture> pictures;
    const auto inWindow = [this](const TRect& Box) {
        const TPoint at = Monitors_->ToWindow({Box.Left, Box.Top});
        return TRect{at.X, at.Y, at.X + (Box.Right - Box.Left), at.Y + (Box.Bottom - Box.Top)};
    };
    if (UseDengon_) {
        const std::int32_t top = BannerTravel_->Top();
        const TRect clip = BannerTravel_->Clip();
        for (const TBannerPiece& piece : Banner_->Pieces()) {
            for (const TDGTexture* picture : {piece.Panel.get(), piece.Text.get()}) {
                const std::int32_t left = BannerTravel_->Left() + piece.Left;
                pictures.push_back(
                    {inWindow(TRect{
                         std::max(left, clip.Left), std::max(top, clip.Top),
                         std::min(left + static_cast<std::int32_t>(picture->Width), clip.Right),
                         std::min(top + static_cast<std::int32_t>(picture->Height), clip.Bottom)}),
                     picture});
            }
        }
    }
    for (const TFly& fly : Flies_->Flies) {
        if (fly.State > flyWaiting && fly.Image != fiNone) {
            pictures.push_back(
                {inWindow(TRect{fly.X, fly.Y, fly.X + fly.Width, fly.Y + fly.Height}),
                 &FlyTextures_->ForFly(fly.Image, fly.Dpi)});
        }
    }
    return pictures;
}

void TFlyScreen::DrawPictures() {
    for (const TDesktopPiece& piece : Desktop_->Pieces()) {
        DrawImage(*piece.Texture, Monitors_->Bounds().Left + piece.Left,
                  Monitors_->Bounds().Top + piece.Top, PictureColour);
    }
    if (UseDengon_) {
        DrawBanner();
    }
    // Landed flies under the ones in flight.
    for (const TFly& fly : Flies_->Flies) {
        if (fly.State == flyLanded) {
            DrawFly(fly);
        }
    }
    for (const TFly& fly : Flies_->Flies) {
        if (fly.State > flyWaiting && fly.State != flyLanded) {
            DrawFly(fly);
        }
    }
}

void TFlyScreen::DrawBanner() {
    // Across the middle of the primary monitor, from its right edge to past its left edge.
    const std::int32_t top = BannerTravel_->Top();
    const TRect clip = BannerTravel_->Clip();
    for (const TBannerPiece& piece : Banner_->Pieces()) {
        DrawImageClipped(*piece.Panel, BannerTravel_->Left() + piece.Left, top, clip,
                         BannerPanelColour);
        DrawImageClipped(*piece.Text, BannerTravel_->Left() + piece.Left, top, clip,
                         BannerTextColour);
    }
}

void TFlyScreen::MoveBanner() {
    if (UseDengon_) {
        BannerTravel_->Move(Banner_->Width());
    }
}

void TFlyScreen::DrawFly(const TFly& Fly) {
    if (Fly.Image == fiNone) {
        return;
    }
    TDGTexture& texture = FlyTextures_->ForFly(Fly.Image, Fly.Dpi);
    if (Fly.Dpi <= DefaultDpi) {
        DrawImageSized(texture, Fly.X, Fly.Y, Fly.Width, Fly.Height, PictureColour);
        return;
    }
    // Above 100 % from the 2x picture, point-sampled where its texels fall as the 1x texels do
    // at 100 % and filtered at every other scale; the 1x picture stretched is always filtered.
    const bool filter =
        &texture == &FlyTextures_->Picture(Fly.Image) || Fly.Dpi != LargeFlyPictureDpi;
    DrawTexturePart(texture, Fly.X, Fly.Y, Fly.Width, Fly.Height, 0, 0, texture.MaxU, texture.MaxV,
                    PictureColour, filter);
}

void TFlyScreen::DrawImage(TDGTexture& Texture, std::int32_t X, std::int32_t Y, D3DCOLOR Colour) {
    DrawImageSized(Texture, X, Y, static_cast<std::int32_t>(Texture.Width),
                   static_cast<std::int32_t>(Texture.Height), Colour);
}

void TFlyScreen::DrawImageSized(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                                std::int32_t H, D3DCOLOR Colour) {
    DrawTexturePart(Texture, X, Y, W, H, 0, 0, Texture.MaxU, Texture.MaxV, Colour);
}

void TFlyScreen::DrawImageClipped(TDGTexture& Texture, std::int32_t X, std::int32_t Y,
                                  const TRect& Clip, D3DCOLOR Colour) {
    const auto w = static_cast<std::int32_t>(Texture.Width);
    const auto h = static_cast<std::int32_t>(Texture.Height);
    const std::int32_t left = std::max(X, Clip.Left);
    const std::int32_t top = std::max(Y, Clip.Top);
    const std::int32_t right = std::min(X + w, Clip.Right);
    const std::int32_t bottom = std::min(Y + h, Clip.Bottom);
    if (left == X && top == Y && right == X + w && bottom == Y + h) {
        DrawImage(Texture, X, Y, Colour);
        return;
    }
    if (left >= right || top >= bottom) {
        return;
    }
    // The texels of the pixels kept: the texture's coordinates run from 0 to MaxU over the
    // picture's width, and likewise down.
    const auto u = [&](std::int32_t Column) {
        return Texture.MaxU * static_cast<float>(Column - X) / static_cast<float>(w);
    };
    const auto v = [&](std::int32_t Row) {
        return Texture.MaxV * static_cast<float>(Row - Y) / static_cast<float>(h);
    };
    DrawTexturePart(Texture, left, top, right - left, bottom - top, u(left), v(top), u(right),
                    v(bottom), Colour);
}

void TFlyScreen::DrawTexturePart(TDGTexture& Texture, std::int32_t X, std::int32_t Y,
                                 std::int32_t W, std::int32_t H, float U0, float V0, float U1,
                                 float V1, D3DCOLOR Colour, bool Filter) {
    // X and Y are virtual-screen coordinates; the window's corner is the virtual screen's.
    const TPoint at = Monitors_->ToWindow({X, Y});
    // A picture wholly outside the area being drawn would draw nothing under the scissor.
    if (DrawingArea_ && !RectsOverlap(TRect{at.X, at.Y, at.X + W, at.Y + H}, *DrawingArea_)) {
        return;
    }
    const auto w = static_cast<float>(W);
    const auto h = static_cast<float>(H);
    const std::array<TSXSpriteVertex, 4> corners{
        MakeSpriteVertex(Colour, 0, 0, U0, V0), MakeSpriteVertex(Colour, w, 0, U1, V0),
        MakeSpriteVertex(Colour, 0, h, U0, V1), MakeSpriteVertex(Colour, w, h, U1, V1)};
    // Corners half a pixel up and left: Direct3D 9 samples at pixel centres, so this puts each
    // texel on its own pixel instead of on the edge between two.
    Scene_->DrawSprite(Vector2(static_cast<float>(at.X) - 0.5f, static_cast<float>(at.Y) - 0.5f),
                       corners, &Texture, 2, Filter, true, 0.0f);
}

bool TFlyScreen::HandleInput(const TSaverInput& Input) {
    bool ends = false;
    switch (Input.Kind) {
        case siCharacter:
            // The character as typed keys are kept, and as the password is stored: its code
            // page 932 bytes.
            ends = Gate_.Type(Cp932FromCodePoints(std::u32string(1, Input.Character)));
            break;
        case siForget:
            Gate_.Forget();
            break;
        case siPointer:
            Pointer_.Seen = Input.Pointer;
            break;
        case siClose:
            ends = !Gate_.InForce();
            break;
        case siDisplayChange:
            ends = true;
            break;
    }
    Ended_ = Ended_ || ends;
    return ends;
}

#include "fly_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "changed_areas.h"
#include "cp932.h"
#include "dg_debug_log.h"
#include "dg_pixel_format.h"
#include "large_fly_pictures.h"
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

// Every picture's white is keyed out: white pixels become clear, all others opaque.
constexpr D3DCOLOR KeyWhite = 0xFFFFFFFF;
// What a keyed picture is filled with wherever it has no picture.
constexpr D3DCOLOR ClearWhite = 0x00FFFFFF;

// "2倍の絵 %s を使えません(%s)。1倍の絵を引き伸ばして使います": the entry and why.
constexpr TCp932Text LargeFlyFallbackFormat{
    "2\x94{\x82\xCC\x8AG %s \x82\xF0\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1(%s)\x81"
    "B1\x94{\x82\xCC\x8AG\x82\xF0\x88\xF8\x82\xAB\x90L\x82\xCE\x82\xB5\x82\xC4\x8Eg\x82\xA2\x82"
    "\xDC\x82\xB7",
    "2倍の絵 %s を使えません(%s)。1倍の絵を引き伸ばして使います"};

RECT WholePicture(const TDGTexture& Texture) {
    return RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)};
}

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

TSize PictureSize(const TDGTexture& Texture) {
    return TSize{static_cast<std::int32_t>(Texture.Width),
                 static_cast<std::int32_t>(Texture.Height)};
}

}  // namespace

TFlyScreen::TFlyScreen(IFlyScreenWindow& Window, IClock& Clock, ICursor& Cursor,
                       TDGDebugOption Options)
    : Window_(Window), Clock_(Clock), Cursor_(Cursor) {
    DG_ = std::make_unique<TDGCarad>(Window_.Owner());
    DG_->UseREFDevice = false;
    DG_->UseSoftwareVertexProcessing = false;
    DG_->SetDebugOption(Options);
    DG_->Loaded();
}

TFlyScreen::~TFlyScreen() {
    Scene_.reset();
    TextWriter_.reset();
    Banner_.reset();
    Desktop_.reset();
    for (std::unique_ptr<TDGTexture>& texture : TexLarge_) {
        texture.reset();
    }
    for (std::unique_ptr<TDGTexture>* texture :
         {&TexStopR_, &TexGoR_, &TexComeR_, &TexStopL_, &TexGoL_, &TexComeL_}) {
        texture->reset();
    }
    DG_.reset();
}

std::unique_ptr<TDGTexture> TFlyScreen::NewTexture() {
    return std::make_unique<TDGTexture>(
        *DG_, std::vector<D3DFORMAT>(DGAlphaFormats.begin(), DGAlphaFormats.end()), 0,
        D3DPOOL_MANAGED, 0, "");
}

void TFlyScreen::LoadFlyImage(TDGTexture& Texture, const char* Entry) {
    Texture.FillColor = ClearWhite;
    Texture.LoadFromFile(Entry, ArchiveName_);
    Texture.SetColorKey(WholePicture(Texture), KeyWhite);
}

void TFlyScreen::FormCreate(const TFlyScreenFolders& Folders, std::uint64_t Seed,
                            const TSaverOverrides& Overrides) {
    // A path all the way to the file system: a program folder may hold letters that code page
    // 932 lacks, and only the log shows the name as text.
    ArchiveName_ = Folders.Archive.empty()
                       ? (Folders.Program / "PikoraData" / "Pikora.qda").make_preferred()
                       : Folders.Archive;

    // The desktop as it is, before the window covers it.
    Monitors_.emplace(Window_.Monitors());
    Screen_ = Monitors_->Size();
    {
        const std::unique_ptr<IDGBitmap> desktop = Window_.CaptureScreen();
        Desktop_ = std::make_unique<TDesktopPicture>(
            *DG_, *desktop, static_cast<std::uint32_t>(Screen_.Width),
            static_cast<std::uint32_t>(Screen_.Height), [this] {
                std::unique_ptr<TDGTexture> texture = NewTexture();
                texture->FillColor = ClearWhite;
                return texture;
            });
        for (const TDesktopPiece& piece : Desktop_->Pieces()) {
            piece.Texture->SetColorKey(WholePicture(*piece.Texture), KeyWhite);
        }
    }

    Window_.CoverScreen(Screen_);
    // A window that keeps its picture gets a copying swap chain: the back buffer stays as it
    // was presented, so a frame may redraw only part of it.
    ChangesOnly_ = Window_.PresentsChangesOnly();
    DG_->SetWindowMode(Screen_.Width, Screen_.Height, {}, 0,
                       ChangesOnly_ ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD,
                       D3DMULTISAMPLE_NONE, 0);

    Scene_ = std::make_unique<TSXScene>(*DG_, "");
    TextWriter_ = std::make_unique<TSXTextWriter>(*DG_, D3DFMT_A8R8G8B8, 16);
    // The banner is at the primary monitor's scale.
    const std::int32_t bannerDpi = Monitors_->PrimaryDpi();
    TextWriter_->SetFont(
        TSXFont{SaverFontName.Cp932, ScaleToDpi(SaverFontHeight, bannerDpi), GlyphStyleBold});

    // The letters in the writer's format, so that what it writes fits their rows.
    Banner_ = std::make_unique<TBannerStrip>(*DG_, TextWriter_->Format(),
                                             ScaleToDpi(BannerMargin, bannerDpi));
    BannerX_ = Monitors_->Primary().Right;

    TexStopR_ = NewTexture();
    TexStopL_ = NewTexture();
    TexGoR_ = NewTexture();
    TexGoL_ = NewTexture();
    TexComeR_ = NewTexture();
    TexComeL_ = NewTexture();
    LoadFlyImage(*TexStopR_, "fly_stop_R.bmp");
    LoadFlyImage(*TexStopL_, "fly_stop_L.bmp");
    LoadFlyImage(*TexGoR_, "fly_go_R.bmp");
    LoadFlyImage(*TexGoL_, "fly_go_L.bmp");
    LoadFlyImage(*TexComeR_, "fly_come_R.bmp");
    LoadFlyImage(*TexComeL_, "fly_come_L.bmp");
    if (Monitors_->MaxDpi() > DefaultDpi) {
        LoadLargeFlyImages();
    }

    TSaverSettings settings = ReadSaverSettings(Folders.Data);
    if (Overrides.FlyCount) {
        settings.FlyCount = *Overrides.FlyCount;
    }
    if (Overrides.DengonText) {
        settings.DengonText = *Overrides.DengonText;
        settings.UseDengon = !settings.DengonText.empty();
    }
    UseDengon_ = settings.UseDengon;
    PassWordText_ = settings.UsePassWord ? settings.PassWordText : std::string();

    // The flies see the pictures at the sizes they really have.
    TFlyPictureSizes pictures{};
    for (const TFlyImage image : {fiStopR, fiStopL, fiGoR, fiGoL, fiComeR, fiComeL}) {
        pictures[image] = PictureSize(TextureOf(image));
    }
    Random_.emplace(Seed);
    Flies_.emplace(Clock_, *Random_, Cursor_, *Monitors_, pictures);
    Flies_->SetFlyCount(settings.FlyCount);

    if (UseDengon_ && !settings.DengonText.empty()) {
        PrepareBanner(settings.DengonText, *TextWriter_);
    }
    Flies_->StartFlyTimers();
}

void TFlyScreen::LoadLargeFlyImages() {
    for (const TFlyImage image : {fiStopR, fiStopL, fiGoR, fiGoL, fiComeR, fiComeL}) {
        const char* entry = LargeFlyPictureEntry(image);
        const TSize normal = PictureSize(TextureOf(image));
        const TSize expected{2 * normal.Width, 2 * normal.Height};
        // Checked before loading: a texture that cannot read its picture halts the run.
        if (const std::optional<std::string> problem =
                LargeFlyPictureProblem(ArchiveName_, entry, expected)) {
            WriteLog(DGFormat(LargeFlyFallbackFormat.Cp932, entry, problem->c_str()));
            continue;
        }
        std::unique_ptr<TDGTexture>& texture = TexLarge_[static_cast<std::size_t>(image)];
        texture = NewTexture();
        LoadFlyImage(*texture, entry);
        if (PictureSize(*texture) != expected) {
            // The archive changed under us, or the device could not take the picture.
            WriteLog(DGFormat(LargeFlyFallbackFormat.Cp932, entry, "not loaded"));
            texture.reset();
        }
    }
}

TDGTexture& TFlyScreen::TextureOf(TFlyImage Image) {
    switch (Image) {
        case fiStopR:
            return *TexStopR_;
        case fiStopL:
            return *TexStopL_;
        case fiGoR:
            return *TexGoR_;
        case fiGoL:
            return *TexGoL_;
        case fiComeR:
            return *TexComeR_;
        case fiComeL:
        default:
            return *TexComeL_;
    }
}

void TFlyScreen::PrepareBanner(std::string_view Text, TSXTextWriter& Writer) {
    Banner_->Prepare(Text, Writer);
}

void TFlyScreen::RunFrame() {
    Flies_->ChaseFlies();
    Flies_->UpdateFlies();
    RenderFrame();
}

void TFlyScreen::RenderFrame() {
    IDirect3DDevice9* device = DG_->Device();
    const HRESULT level = device->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET) {
        DG_->ResetDevice();
        WholeFrameNext_ = true;
        return;
    }
    if (level != D3D_OK) {
        WholeFrameNext_ = true;
        return;
    }
    if (ChangesOnly_) {
        RenderChanges();
        return;
    }
    device->BeginScene();
    DrawScene();
    Scene_->Render();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void TFlyScreen::RenderChanges() {
    IDirect3DDevice9* device = DG_->Device();
    // Messages first, as a whole frame takes them before its pictures: a key may end the run.
    Window_.ProcessMessages();
    std::vector<TPlacedPicture> moving = MovingPictures();
    const TRect window{0, 0, Screen_.Width, Screen_.Height};
    const std::vector<TRect> changed =
        WholeFrameNext_ ? std::vector<TRect>{window} : ChangedAreas(LastMoving_, moving, window);
    device->BeginScene();
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    for (const TRect& area : changed) {
        const RECT scissor{area.Left, area.Top, area.Right, area.Bottom};
        device->SetScissorRect(&scissor);
        Scene_->Clear(D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        DrawingArea_ = area;
        DrawPictures();
        DrawingArea_.reset();
        Scene_->Render();
    }
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    if (UseDengon_) {
        MoveBanner();
    }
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
        const std::int32_t top = BannerTop();
        const TRect clip = BannerClip();
        for (const TBannerPiece& piece : Banner_->Pieces()) {
            for (const TDGTexture* picture : {piece.Panel.get(), piece.Text.get()}) {
                const std::int32_t left = BannerX_ + piece.Left;
                pictures.push_back(
                    {inWindow(TRect{
                         std::max(left, clip.Left), std::max(top, clip.Top),
                         std::min(left + static_cast<std::int32_t>(picture->Width), clip.Right),
                         std::min(top + static_cast<std::int32_t>(picture->Height), clip.Bottom)}),
                     picture});
            }
        }
    }
    const std::vector<TFlyRec>& flies = Flies_->Flies;
    for (std::size_t i = 0; i < flies.size(); ++i) {
        const TFlyRec& fly = flies[i];
        if (fly.State > 0 && fly.Image != fiNone) {
            pictures.push_back(
                {inWindow(TRect{fly.X, fly.Y, fly.X + fly.Width, fly.Y + fly.Height}),
                 &FlyTexture(fly, Flies_->FlyDpi[i])});
        }
    }
    return pictures;
}

void TFlyScreen::DrawScene() {
    Scene_->Clear(D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    Window_.ProcessMessages();
    DrawPictures();
    if (UseDengon_) {
        MoveBanner();
    }
}

void TFlyScreen::DrawPictures() {
    for (const TDesktopPiece& piece : Desktop_->Pieces()) {
        DrawImage(*piece.Texture, Monitors_->Bounds().Left + piece.Left,
                  Monitors_->Bounds().Top + piece.Top, PictureColour);
    }
    if (UseDengon_) {
        DrawBanner();
    }
    const std::vector<TFlyRec>& flies = Flies_->Flies;
    for (std::size_t i = 0; i < flies.size(); ++i) {
        if (flies[i].State == flyLanded) {
            DrawFly(flies[i], Flies_->FlyDpi[i]);
        }
    }
    for (std::size_t i = 0; i < flies.size(); ++i) {
        if (flies[i].State > 0 && flies[i].State != flyLanded) {
            DrawFly(flies[i], Flies_->FlyDpi[i]);
        }
    }
}

void TFlyScreen::DrawBanner() {
    // Across the middle of the primary monitor, from its right edge to past its left edge.
    const std::int32_t top = BannerTop();
    const TRect clip = BannerClip();
    for (const TBannerPiece& piece : Banner_->Pieces()) {
        DrawImageClipped(*piece.Panel, BannerX_ + piece.Left, top, clip, BannerPanelColour);
        DrawImageClipped(*piece.Text, BannerX_ + piece.Left, top, clip, BannerTextColour);
    }
}

void TFlyScreen::MoveBanner() {
    const TRect& primary = Monitors_->Primary();
    BannerTravel_ += std::int64_t{BannerStep} * Monitors_->PrimaryDpi();
    BannerX_ = primary.Right - static_cast<std::int32_t>(BannerTravel_ / DefaultDpi);
    // The whole line's right edge: at most one copy is ever on the screen.
    if (BannerX_ + Banner_->Width() < primary.Left) {
        BannerX_ = primary.Right;
        BannerTravel_ = 0;
    }
}

void TFlyScreen::DrawFly(const TFlyRec& Fly, std::int32_t Dpi) {
    if (Fly.Image == fiNone) {
        return;
    }
    TDGTexture& texture = FlyTexture(Fly, Dpi);
    if (Dpi <= DefaultDpi) {
        DrawImageSized(texture, Fly.X, Fly.Y, Fly.Width, Fly.Height, PictureColour);
        return;
    }
    // Above 100 % from the 2x picture, point-sampled where its texels fall as the 1x texels do
    // at 100 % and filtered at every other scale; the 1x picture stretched is always filtered.
    const bool filter = &texture == &TextureOf(Fly.Image) || Dpi != LargeFlyPictureDpi;
    DrawTexturePart(texture, Fly.X, Fly.Y, Fly.Width, Fly.Height, 0, 0, texture.MaxU, texture.MaxV,
                    PictureColour, filter);
}

TDGTexture& TFlyScreen::FlyTexture(const TFlyRec& Fly, std::int32_t Dpi) {
    TDGTexture* large =
        Dpi > DefaultDpi ? TexLarge_[static_cast<std::size_t>(Fly.Image)].get() : nullptr;
    return large ? *large : TextureOf(Fly.Image);
}

void TFlyScreen::DrawImage(TDGTexture& Texture, std::int32_t X, std::int32_t Y, D3DCOLOR Colour) {
    DrawImageSized(Texture, X, Y, static_cast<std::int32_t>(Texture.Width),
                   static_cast<std::int32_t>(Texture.Height), Colour);
}

void TFlyScreen::DrawImageSized(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                                std::int32_t H, D3DCOLOR Colour) {
    DrawTexturePart(Texture, X, Y, W, H, 0, 0, Texture.MaxU, Texture.MaxV, Colour);
}

std::int32_t TFlyScreen::BannerTop() const {
    const TRect& primary = Monitors_->Primary();
    return primary.Top + (primary.Bottom - primary.Top) / 2;
}

TRect TFlyScreen::BannerClip() const {
    constexpr std::int32_t Far = std::numeric_limits<std::int32_t>::max() / 2;
    const TRect& primary = Monitors_->Primary();
    const TRect& box = Monitors_->Bounds();
    return {box.Left < primary.Left ? primary.Left : -Far,
            box.Top < primary.Top ? primary.Top : -Far,
            box.Right > primary.Right ? primary.Right : Far,
            box.Bottom > primary.Bottom ? primary.Bottom : Far};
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

void TFlyScreen::FormKeyDown(std::uint16_t Key) {
    if (!PassWordText_.empty() && Key == DeleteKey) {
        TypedKeys_.clear();
    }
}

void TFlyScreen::FormKeyPress(std::string_view Character) {
    if (PassWordText_.empty()) {
        Window_.Close();
        return;
    }
    TypedKeys_ += Character;
    if (TypedKeys_ == PassWordText_) {
        Window_.Close();
    }
}

void TFlyScreen::FormCloseQuery(bool& CanClose) const {
    CanClose = !PasswordInForce();
}

void TFlyScreen::FormDisplayChange() {
    Window_.Close();
}

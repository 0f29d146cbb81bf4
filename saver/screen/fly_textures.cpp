/*
 * Loads the six fly pictures into keyed textures and, when asked, their 2x pictures too. The
 * constructor makes all six 1x textures, then loads them. LoadLarge runs only after that, because
 * it needs the loaded 1x sizes to know what each 2x entry must measure, and it checks each entry
 * in the archive before making a texture for it. ForFly chooses between the two sets by DPI, and
 * Sizes reports only the 1x sizes. The destructor frees every 2x texture before any 1x one.
 */
#include "fly_textures.h"

#include <optional>
#include <string>

#include "cp932.h"
#include "dg_debug_log.h"
#include "large_fly_pictures.h"
#include "picture_texture.h"

namespace {

// The six images that have pictures, in the order they are made and loaded; fiNone is not listed,
// so its slots in both arrays stay null.
constexpr TFlyImage FlyImages[] = {fiStopR, fiStopL, fiGoR, fiGoL, fiComeR, fiComeL};

// "2倍の絵 %s を使えません(%s)。1倍の絵を引き伸ばして使います": the entry and why.
constexpr TCp932Text LargeFlyFallbackFormat{
    "2\x94{\x82\xCC\x8AG %s \x82\xF0\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1(%s)\x81"
    "B1\x94{\x82\xCC\x8AG\x82\xF0\x88\xF8\x82\xAB\x90L\x82\xCE\x82\xB5\x82\xC4\x8Eg\x82\xA2\x82"
    "\xDC\x82\xB7",
    "2倍の絵 %s を使えません(%s)。1倍の絵を引き伸ばして使います"};

// The texture's width and height as a signed TSize, so that sizes can be doubled and compared with
// the archive's figures.
TSize PictureSize(const TDGTexture& Texture) {
    return TSize{static_cast<std::int32_t>(Texture.Width),
                 static_cast<std::int32_t>(Texture.Height)};
}

}  // namespace

TFlyTextures::TFlyTextures(TDGCarad& DG, const std::filesystem::path& Archive, bool WithLarge) {
    for (const TFlyImage image : FlyImages) {
        Pictures_[image] = NewPictureTexture(DG);
    }
    // Runs only once every texture exists; each picture is keyed white, as LoadKeyedPicture does.
    for (const TFlyImage image : FlyImages) {
        LoadKeyedPicture(*Pictures_[image], FlyPictureEntry(image), Archive);
    }
    if (WithLarge) {
        LoadLarge(DG, Archive);
    }
}

TFlyTextures::~TFlyTextures() {
    for (std::unique_ptr<TDGTexture>& texture : Large_) {
        texture.reset();
    }
    for (const TFlyImage image : {fiStopR, fiGoR, fiComeR, fiStopL, fiGoL, fiComeL}) {
        Pictures_[image].reset();
    }
}

void TFlyTextures::LoadLarge(TDGCarad& DG, const std::filesystem::path& Archive) {
    // Each image is judged on its own, so one bad 2x entry leaves the other five untouched.
    for (const TFlyImage image : FlyImages) {
        const char* entry = LargeFlyPictureEntry(image);
        const TSize normal = PictureSize(*Pictures_[image]);
        // Twice the loaded 1x size in each direction: a 32 x 24 picture asks for a 64 x 48 entry.
        const TSize expected{2 * normal.Width, 2 * normal.Height};
        // Checked before loading: a texture that cannot read its picture halts the run.
        if (const std::optional<std::string> problem =
                LargeFlyPictureProblem(Archive, entry, expected)) {
            // The slot stays null, so Large answers null and ForFly falls back to the 1x picture
            // for this image.
            WriteLog(DGFormat(LargeFlyFallbackFormat.Cp932, entry, problem->c_str()));
            continue;
        }
        std::unique_ptr<TDGTexture>& texture = Large_[image];
        texture = NewPictureTexture(DG);
        LoadKeyedPicture(*texture, entry, Archive);
        if (PictureSize(*texture) != expected) {
            // The archive changed under us, or the device could not take the picture.
            WriteLog(DGFormat(LargeFlyFallbackFormat.Cp932, entry, "not loaded"));
            texture.reset();
        }
    }
}

TDGTexture& TFlyTextures::ForFly(TFlyImage Image, std::int32_t Dpi) const {
    // Only a DPI strictly above DefaultDpi looks for a 2x picture; at DefaultDpi itself, or when
    // the 2x slot is null, the 1x texture is returned.
    TDGTexture* large = Dpi > DefaultDpi ? Large_[Image].get() : nullptr;
    return large ? *large : *Pictures_[Image];
}

TFlyPictureSizes TFlyTextures::Sizes() const {
    // Value-initialised, so fiNone's entry keeps an empty size.
    TFlyPictureSizes sizes{};
    for (const TFlyImage image : FlyImages) {
        // Always the 1x sizes, whatever 2x pictures are loaded, since the flies move in 1x terms.
        sizes[image] = PictureSize(*Pictures_[image]);
    }
    return sizes;
}

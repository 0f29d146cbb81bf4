/*
 * Maps each fly image to its 1x and 2x archive entry names through one table. It also checks a 2x
 * entry without making a texture: it reads the entry's bytes, then its BMP header, then its size,
 * then whether the bytes reach the end of its pixels. The first check that fails returns a reason
 * in plain words, so that a caller can log it and keep the 1x picture.
 */
#include "large_fly_pictures.h"

#include <exception>

#include "dg_bmp_header.h"
#include "dg_stream.h"
#include "qda.h"

namespace {

struct TFlyPictureEntries {
    TFlyImage Image;
    const char* Normal;
    const char* Large;
};

// One row per image; an image missing from the table, such as fiNone, gets null from both lookups.
constexpr TFlyPictureEntries Entries[] = {
    {fiStopR, "fly_stop_R.bmp", "fly_stop_R_2x.bmp"},
    {fiStopL, "fly_stop_L.bmp", "fly_stop_L_2x.bmp"},
    {fiGoR, "fly_go_R.bmp", "fly_go_R_2x.bmp"},
    {fiGoL, "fly_go_L.bmp", "fly_go_L_2x.bmp"},
    {fiComeR, "fly_come_R.bmp", "fly_come_R_2x.bmp"},
    {fiComeL, "fly_come_L.bmp", "fly_come_L_2x.bmp"},
};

const TFlyPictureEntries* EntriesOf(TFlyImage Image) {
    // A linear search of six rows; the first row with the image wins.
    for (const TFlyPictureEntries& e : Entries) {
        if (e.Image == Image) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

const char* FlyPictureEntry(TFlyImage Image) {
    const TFlyPictureEntries* e = EntriesOf(Image);
    return e ? e->Normal : nullptr;
}

const char* LargeFlyPictureEntry(TFlyImage Image) {
    const TFlyPictureEntries* e = EntriesOf(Image);
    return e ? e->Large : nullptr;
}

std::optional<std::string> LargeFlyPictureProblem(const std::filesystem::path& Archive,
                                                  const char* Entry, TSize Expected) {
    TMemoryStream bytes;
    try {
        // Any std::exception from the archive reader becomes a reason instead of leaving this
        // function.
        bytes = QDALoadData(Archive, Entry);
    } catch (const std::exception& e) {
        return std::string("not readable from the archive: ") + e.what();
    }
    TDGStreamRef<TMemoryStream> stream(bytes);
    TDGBMPHeader header;
    // An unreadable header and a file type other than BMP give the same reason.
    if (ReadBMPHeader(stream, header) != bhRead || header.Type != BMPFileType) {
        return "not a BMP picture";
    }
    // Rows() is unsigned, so the expected height is cast to match it. An entry of 60 x 48 expected
    // at 64 x 48 reports "its size is 60 x 48, not 64 x 48".
    if (header.Width != Expected.Width ||
        header.Rows() != static_cast<std::uint32_t>(Expected.Height)) {
        return "its size is " + std::to_string(header.Width) + " x " +
               std::to_string(header.Rows()) + ", not " + std::to_string(Expected.Width) + " x " +
               std::to_string(Expected.Height);
    }
    // The bytes must reach the end of the pixel data that the header implies.
    if (!StreamReaches(stream, BMPPixelsEnd(header))) {
        return "its rows are cut short";
    }
    return std::nullopt;
}

#include "dg_bmp_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dg_bmp_header.h"
#include "dg_bmp_messages.h"
#include "dg_bmp_pixels.h"
#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_pixel_format.h"

namespace {

constexpr std::size_t PaletteSize = std::size_t{256} * 4;
// Row sizes stay within what the file format's signed 32-bit fields can describe; anything
// wider is a damaged header, not a picture.
constexpr std::uint64_t LargestRow = 0x7FFFFFFF;

// Row sizes in a BMP and in the converted row are padded to whole 4-byte words.
constexpr std::uint64_t PaddedRow(std::uint64_t Bytes) {
    return (Bytes + 3) & ~std::uint64_t{3};
}

std::uint64_t Extent(LONG Low, LONG High, std::uint32_t Limit) {
    const std::int64_t size = std::int64_t{High} - std::int64_t{Low};
    return size <= 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(size), Limit);
}

}  // namespace

void ReadBMPRows(const TDGLockedRows& Locked, const RECT& Rect, const TDGSurfaceDesc& Desc,
                 TDGStream& Stream) {
    TDGBMPHeader header;
    switch (ReadBMPHeader(Stream, header)) {
        case bhFileHeaderCut:
            WriteLog(BMPReadErrorText.Cp932);
            return;
        case bhInfoHeaderCut:
            // The type is looked at before a cut information header is.
            WriteLog(std::string(header.Type != BMPFileType ? BMPInvalidFileText.Cp932
                                                            : BMPLoadReadErrorText.Cp932));
            return;
        case bhRead:
            break;
    }
    if (header.Type != BMPFileType) {
        WriteLog(BMPInvalidFileText.Cp932);
        return;
    }
    const std::uint64_t start = header.Start;
    const std::uint32_t pixelOffset = header.PixelOffset;
    const std::int32_t imageWidth = header.Width;
    const std::uint32_t bitCount = header.BitCount;
    if (bitCount < 8 || bitCount > 32) {
        ReportFailure(BMPBitDepthText.Cp932);
        return;
    }

    const unsigned dstBytes = FormatBits(Desc.Format) / 8;
    const unsigned srcBytes = bitCount / 8;
    const bool indexed = Desc.Format == D3DFMT_P8;
    if (indexed && srcBytes > 1) {
        ReportFailure(BMPPaletteTargetText.Cp932);
        return;
    }
    // The palette follows the information header directly, whatever its size field says. A P8
    // surface keeps the indices and never looks at it.
    TBMPPalette palette{};
    if (srcBytes == 1) {
        std::array<std::uint8_t, PaletteSize> entries{};
        if (!ReadStreamWholly(Stream, entries.data(), entries.size())) {
            WriteLog(BMPLoadReadErrorText.Cp932);
            return;
        }
        for (std::size_t index = 0; index < palette.size(); ++index) {
            palette[index] = BMPPaletteColor(&entries[4 * index]);
        }
    }

    // A negative width, or one whose rows no 32-bit size can hold, describes no picture.
    if (imageWidth < 0 ||
        std::uint64_t(imageWidth) * std::max(srcBytes, dstBytes) + 3 > LargestRow) {
        WriteLog(BMPInvalidFileText.Cp932);
        return;
    }
    if (!MoveStreamTo(Stream, start + pixelOffset)) {
        WriteLog(BMPLoadReadErrorText.Cp932);
        return;
    }

    const std::uint64_t srcRow = PaddedRow(std::uint64_t(imageWidth) * srcBytes);
    const std::uint64_t dstRow = PaddedRow(std::uint64_t(imageWidth) * dstBytes);
    const std::uint64_t pitch =
        Locked.Bits == nullptr ? 0 : std::max<std::int32_t>(Locked.Pitch, 0);
    const std::uint64_t copyLen = std::min(dstRow, pitch);
    const bool bottomUp = header.BottomUp();
    const std::uint64_t imageRows = header.Rows();
    const std::uint64_t rows = std::min(Extent(Rect.top, Rect.bottom, Desc.Height), imageRows);
    const std::uint64_t cols =
        std::min(Extent(Rect.left, Rect.right, Desc.Width), std::uint64_t(imageWidth));

    // A bottom-up picture taller than the rectangle starts with the rows that do not fit.
    if (bottomUp && rows < imageRows && !SkipStream(Stream, (imageRows - rows) * srcRow)) {
        WriteLog(BMPLoadReadErrorText.Cp932);
        return;
    }
    if (rows == 0) {
        return;
    }

    // Only the columns that land on the surface are read into memory; the rest of each row is
    // passed over. So the buffers are bounded by the surface, never by the header.
    const std::size_t readLen = static_cast<std::size_t>(PaddedRow(cols * srcBytes));
    const std::uint64_t passed = srcRow - readLen;
    const std::size_t converted = static_cast<std::size_t>(cols * dstBytes);
    // Converted pixels beyond the picture's own columns are never written, nor past the pitch.
    const std::size_t copyBytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(copyLen, converted));
    std::vector<std::uint8_t> srcBuffer(readLen);
    // Rows convert straight into the surface, unless the pitch cuts a converted row short.
    const bool inPlace = copyBytes == converted;
    std::vector<std::uint8_t> dstBuffer(indexed || inPlace ? 0 : converted);
    const TBMPRowConverter converter(srcBytes, Desc.Format, palette);

    auto* const first = static_cast<std::uint8_t*>(Locked.Bits);
    for (std::uint64_t row = 0; row < rows; ++row) {
        if (!ReadStreamWholly(Stream, srcBuffer.data(), readLen) || !SkipStream(Stream, passed)) {
            WriteLog(BMPLoadReadErrorText.Cp932);
            return;
        }
        if (copyBytes == 0) {
            continue;
        }
        // Bottom-up pictures come last row first, so the top-left pixel lands top-left.
        const std::uint64_t target = bottomUp ? rows - 1 - row : row;
        std::uint8_t* const dst = first + target * pitch;
        if (indexed) {
            std::memcpy(dst, srcBuffer.data(), copyBytes);
        } else if (inPlace) {
            converter.Convert(srcBuffer.data(), dst, static_cast<std::size_t>(cols));
        } else {
            converter.Convert(srcBuffer.data(), dstBuffer.data(), static_cast<std::size_t>(cols));
            std::memcpy(dst, dstBuffer.data(), copyBytes);
        }
    }
}

void LoadBMP(IDirect3DTexture9* Texture, TDGStream& Stream) {
    D3DSURFACE_DESC level{};
    Texture->GetLevelDesc(0, &level);
    D3DLOCKED_RECT locked{};
    const HRESULT lockResult = Texture->LockRect(0, &locked, nullptr, 0);
    if (CheckHResult(lockResult, DGLoadBMPLockFailedText.Cp932) == D3D_OK) {
        const RECT whole{0, 0, static_cast<LONG>(level.Width), static_cast<LONG>(level.Height)};
        ReadBMPRows(TDGLockedRows{locked.Pitch, locked.pBits}, whole,
                    TDGSurfaceDesc{level.Format, level.Width, level.Height}, Stream);
    }
    CheckHResult(Texture->UnlockRect(0), DGLoadBMPUnlockFailedText.Cp932);
}

#include "dg_bmp_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dg_check_result.h"
#include "dg_bmp_header.h"
#include "dg_bmp_messages.h"
#include "dg_bmp_pixels.h"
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
    const std::int64_t Size = std::int64_t{High} - std::int64_t{Low};
    return Size <= 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(Size), Limit);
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
    const std::uint64_t Start = header.Start;
    const std::uint32_t PixelOffset = header.PixelOffset;
    const std::int32_t ImageWidth = header.Width;
    const std::uint32_t BitCount = header.BitCount;
    if (BitCount < 8 || BitCount > 32) {
        ReportFailure(BMPBitDepthText.Cp932);
        return;
    }

    const unsigned DstBytes = FormatBits(Desc.Format) / 8;
    const unsigned SrcBytes = BitCount / 8;
    const bool Indexed = Desc.Format == D3DFMT_P8;
    if (Indexed && SrcBytes > 1) {
        ReportFailure(BMPPaletteTargetText.Cp932);
        return;
    }
    // The palette follows the information header directly, whatever its size field says. A P8
    // surface keeps the indices and never looks at it.
    TBMPPalette Palette{};
    if (SrcBytes == 1) {
        std::array<std::uint8_t, PaletteSize> Entries{};
        if (!ReadStreamWholly(Stream, Entries.data(), Entries.size())) {
            WriteLog(BMPLoadReadErrorText.Cp932);
            return;
        }
        for (std::size_t Index = 0; Index < Palette.size(); ++Index) {
            Palette[Index] = BMPPaletteColor(&Entries[4 * Index]);
        }
    }

    // A negative width, or one whose rows no 32-bit size can hold, describes no picture.
    if (ImageWidth < 0 ||
        std::uint64_t(ImageWidth) * std::max(SrcBytes, DstBytes) + 3 > LargestRow) {
        WriteLog(BMPInvalidFileText.Cp932);
        return;
    }
    if (!MoveStreamTo(Stream, Start + PixelOffset)) {
        WriteLog(BMPLoadReadErrorText.Cp932);
        return;
    }

    const std::uint64_t SrcRow = PaddedRow(std::uint64_t(ImageWidth) * SrcBytes);
    const std::uint64_t DstRow = PaddedRow(std::uint64_t(ImageWidth) * DstBytes);
    const std::uint64_t Pitch =
        Locked.Bits == nullptr ? 0 : std::max<std::int32_t>(Locked.Pitch, 0);
    const std::uint64_t CopyLen = std::min(DstRow, Pitch);
    const bool BottomUp = header.BottomUp();
    const std::uint64_t ImageRows = header.Rows();
    const std::uint64_t Rows = std::min(Extent(Rect.top, Rect.bottom, Desc.Height), ImageRows);
    const std::uint64_t Cols =
        std::min(Extent(Rect.left, Rect.right, Desc.Width), std::uint64_t(ImageWidth));

    // A bottom-up picture taller than the rectangle starts with the rows that do not fit.
    if (BottomUp && Rows < ImageRows && !SkipStream(Stream, (ImageRows - Rows) * SrcRow)) {
        WriteLog(BMPLoadReadErrorText.Cp932);
        return;
    }
    if (Rows == 0) {
        return;
    }

    // Only the columns that land on the surface are read into memory; the rest of each row is
    // passed over. So the buffers are bounded by the surface, never by the header.
    const std::size_t ReadLen = static_cast<std::size_t>(PaddedRow(Cols * SrcBytes));
    const std::uint64_t Passed = SrcRow - ReadLen;
    const std::size_t Converted = static_cast<std::size_t>(Cols * DstBytes);
    // Converted pixels beyond the picture's own columns are never written, nor past the pitch.
    const std::size_t CopyBytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(CopyLen, Converted));
    std::vector<std::uint8_t> SrcBuffer(ReadLen);
    // Rows convert straight into the surface, unless the pitch cuts a converted row short.
    const bool InPlace = CopyBytes == Converted;
    std::vector<std::uint8_t> DstBuffer(Indexed || InPlace ? 0 : Converted);
    const TBMPRowConverter Converter(SrcBytes, Desc.Format, Palette);

    auto* const First = static_cast<std::uint8_t*>(Locked.Bits);
    for (std::uint64_t Row = 0; Row < Rows; ++Row) {
        if (!ReadStreamWholly(Stream, SrcBuffer.data(), ReadLen) || !SkipStream(Stream, Passed)) {
            WriteLog(BMPLoadReadErrorText.Cp932);
            return;
        }
        if (CopyBytes == 0) {
            continue;
        }
        // Bottom-up pictures come last row first, so the top-left pixel lands top-left.
        const std::uint64_t Target = BottomUp ? Rows - 1 - Row : Row;
        std::uint8_t* const Dst = First + Target * Pitch;
        if (Indexed) {
            std::memcpy(Dst, SrcBuffer.data(), CopyBytes);
        } else if (InPlace) {
            Converter.Convert(SrcBuffer.data(), Dst, static_cast<std::size_t>(Cols));
        } else {
            Converter.Convert(SrcBuffer.data(), DstBuffer.data(), static_cast<std::size_t>(Cols));
            std::memcpy(Dst, DstBuffer.data(), CopyBytes);
        }
    }
}

void LoadBMP(IDirect3DTexture9* Texture, TDGStream& Stream) {
    D3DSURFACE_DESC Level{};
    Texture->GetLevelDesc(0, &Level);
    D3DLOCKED_RECT Locked{};
    const HRESULT LockResult = Texture->LockRect(0, &Locked, nullptr, 0);
    if (CheckHResult(LockResult, DGLoadBMPLockFailedText.Cp932) == D3D_OK) {
        const RECT Whole{0, 0, static_cast<LONG>(Level.Width), static_cast<LONG>(Level.Height)};
        ReadBMPRows(TDGLockedRows{Locked.Pitch, Locked.pBits}, Whole,
                    TDGSurfaceDesc{Level.Format, Level.Width, Level.Height}, Stream);
    }
    CheckHResult(Texture->UnlockRect(0), DGLoadBMPUnlockFailedText.Cp932);
}

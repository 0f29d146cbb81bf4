#include "dg_texture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "byte_order.h"
#include "dg_bmp_header.h"
#include "dg_bmp_rows.h"
#include "dg_carad.h"
#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_names.h"
#include "dg_pixel_format.h"
#include "dg_texture_messages.h"
#include "path_text.h"
#include "qda.h"

namespace {

// The smallest power of two not below Value, counting from 1.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t Value) {
    std::uint64_t power = 1;
    while (power < Value) {
        power <<= 1;
    }
    return static_cast<std::uint32_t>(power);
}

// The largest power of two not above Value (at least 1).
std::uint32_t PowerOfTwoAtMost(std::uint32_t Value) {
    return PowerOfTwoAtLeast(Value / 2 + 1);
}

// The whole file in memory; a file that cannot be opened or read throws.
TMemoryStream ReadWholeFile(const std::string& FileName) {
    std::ifstream file(PathFromCp932(FileName), std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open the file");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw std::runtime_error("cannot read the file");
    }
    return TMemoryStream(std::move(bytes));
}

struct TFill {
    D3DCOLOR Colour;
    bool KeepAlpha;
};

std::uint32_t FillPixel(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t, std::int32_t,
                        void* Data) {
    const TFill& fill = *static_cast<const TFill*>(Data);
    if (!fill.KeepAlpha) {
        return PackColor(fill.Colour, Texture.Format);
    }
    const D3DCOLOR old = UnpackColor(Pixel, Texture.Format);
    return PackColor((old & 0xFF000000u) | (fill.Colour & 0x00FFFFFFu), Texture.Format);
}

std::uint32_t KeyPixel(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t, std::int32_t,
                       void* Data) {
    const D3DCOLOR key = *static_cast<const D3DCOLOR*>(Data);
    const D3DCOLOR colour = UnpackColor(Pixel, Texture.Format) & 0x00FFFFFFu;
    return PackColor(colour == key ? colour : colour | 0xFF000000u, Texture.Format);
}

// Rect locked for writing, each of its rows handed to Row with its first texel and its width in
// texels; nothing when the lock fails (reported already). What ForEachPixel does a row at a
// time, for rules that need not unpack every texel.
template <class TRowFunc>
void ForEachRow(TDGTexture& Texture, const RECT& Rect, TRowFunc Row) {
    D3DLOCKED_RECT lock{};
    Texture.LockRect(0, Rect, 0, lock);
    if (!Texture.Locked) {
        return;
    }
    auto* bits = static_cast<std::uint8_t*>(lock.pBits);
    const std::size_t width =
        Rect.right > Rect.left ? static_cast<std::size_t>(Rect.right - Rect.left) : 0;
    for (LONG y = Rect.top; y < Rect.bottom; ++y) {
        Row(bits + static_cast<std::ptrdiff_t>(y - Rect.top) * lock.Pitch, width);
    }
    Texture.UnlockRect();
}

}  // namespace

TDGTexture::TDGTexture(TDGCarad& Carad, std::vector<D3DFORMAT> Formats, DWORD Usage, D3DPOOL Pool,
                       UINT Levels, std::string Name)
    : Name(std::move(Name)),
      Carad(&Carad),
      Formats(std::move(Formats)),
      Usage(Usage),
      Pool(Pool),
      Levels(Levels),
      KeepContent(Pool != D3DPOOL_DEFAULT) {
    ID = Carad.Resources().RegisterResource(*this, this->Name,
                                            BindResourceProc(this, &TDGTexture::ReleaseTexture),
                                            BindResourceProc(this, &TDGTexture::RebuildTexture),
                                            BindResourceProc(this, &TDGTexture::BeforeReset),
                                            BindResourceProc(this, &TDGTexture::AfterReset));
}

TDGTexture::~TDGTexture() {
    if (Carad != nullptr) {
        Finish();
    }
}

void TDGTexture::DestroyOwner() {
    Finish();
}

void TDGTexture::Finish() {
    WriteDetailLog(DGTextureDestroyText.Cp932);
    if (Texture != nullptr) {
        CheckReleased(Texture->Release(), DGTextureReleaseFailedText.Cp932);
        Texture = nullptr;
    }
    Backup.reset();
    TDGCarad& owner = *Carad;
    // Off first: the component ends every texture it still finds only once.
    Carad = nullptr;
    owner.Resources().UnregisterResource(ID);
}

TDGSurfaceSize DGSurfaceSize(const D3DCAPS9& Caps, std::uint32_t Width, std::uint32_t Height) {
    TDGSurfaceSize size{Width, Height};
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        size.Width = size.Height = std::max(Width, Height);
    }
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0) {
        size.Width = PowerOfTwoAtLeast(size.Width);
        size.Height = PowerOfTwoAtLeast(size.Height);
    }
    return size;
}

std::uint32_t DGWidestPicture(const D3DCAPS9& Caps, std::uint32_t Height) {
    // A square surface is as wide as it is high, so the lower maximum bounds its width too; a
    // power-of-two side rounds up, so the widest is the largest power of two that fits.
    std::uint32_t widest = Caps.MaxTextureWidth;
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        widest = std::min(widest, static_cast<std::uint32_t>(Caps.MaxTextureHeight));
    }
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 && widest != 0) {
        widest = PowerOfTwoAtMost(widest);
    }
    const TDGSurfaceSize surface = DGSurfaceSize(Caps, widest, Height);
    if (widest == 0 || surface.Width > Caps.MaxTextureWidth ||
        surface.Height > Caps.MaxTextureHeight) {
        return 0;
    }
    return widest;
}

std::uint32_t DGHighestPicture(const D3DCAPS9& Caps) {
    std::uint32_t highest = Caps.MaxTextureHeight;
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        highest = std::min(highest, static_cast<std::uint32_t>(Caps.MaxTextureWidth));
    }
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 && highest != 0) {
        highest = PowerOfTwoAtMost(highest);
    }
    return highest;
}

D3DCAPS9 DGTextureCaps(TDGCarad& Carad) {
    D3DCAPS9 caps{};
    if (Carad.Direct3D() != nullptr) {
        Carad.Direct3D()->GetDeviceCaps(Carad.Adapter(), Carad.DeviceType(), &caps);
    }
    return caps;
}

void TDGTexture::SetSize(std::uint32_t NewWidth, std::uint32_t NewHeight) {
    Width = NewWidth;
    Height = NewHeight;
    const D3DCAPS9 caps = DGTextureCaps(*Carad);
    if (NewWidth > caps.MaxTextureWidth || NewHeight > caps.MaxTextureHeight) {
        WriteDetailLog(DGFormat(DGTextureTooLargeFormat.Cp932,
                                static_cast<int>(caps.MaxTextureWidth),
                                static_cast<int>(caps.MaxTextureHeight)));
    }
    const TDGSurfaceSize surface = DGSurfaceSize(caps, NewWidth, NewHeight);
    TexWidth = surface.Width;
    TexHeight = surface.Height;
    MaxU = static_cast<float>(static_cast<double>(Width) / TexWidth);
    MaxV = static_cast<float>(static_cast<double>(Height) / TexHeight);
    CreateTextureObject(surface.Width, surface.Height);
    if (Pool != D3DPOOL_DEFAULT) {
        FillRect(RECT{0, 0, static_cast<LONG>(TexWidth), static_cast<LONG>(TexHeight)}, FillColor,
                 false);
    }
    if (!Rebuilding) {
        Backup.reset();
        SourceKind = srcDirect;
    }
}

void TDGTexture::CreateTextureObject(std::uint32_t W, std::uint32_t H) {
    if (Texture != nullptr) {
        WriteDetailLog(DGTextureRecreateText.Cp932);
        CheckReleased(Texture->Release(), DGTextureReleaseFailedText.Cp932);
        Texture = nullptr;
    }
    Format = ChooseFormat();
    WriteDetailLog(DGFormat(DGTextureFormatFormat.Cp932, D3DFormatName(Format).c_str()));
    IDirect3DDevice9* device = Carad->Device();
    const HRESULT result = device == nullptr ? D3DERR_INVALIDCALL
                                             : device->CreateTexture(W, H, Levels, Usage, Format,
                                                                     Pool, &Texture, nullptr);
    if (result != D3D_OK) {
        Texture = nullptr;
    }
    CheckHResult(result, DGTextureCreateFailedText.Cp932);
    if (device != nullptr) {
        WriteDetailLog(
            DGFormat(DGTextureMemoryFormat.Cp932, device->GetAvailableTextureMem() / 1048576.0));
    }
    BytesPerPixel = static_cast<std::int32_t>(FormatBits(Format) / 8);
}

D3DFORMAT TDGTexture::ChooseFormat() {
    D3DFORMAT adapter = Carad->BackBufferFormat();
    if (Carad->BackBufferCount() > 0 && Carad->BackBuffers(0) != nullptr) {
        D3DSURFACE_DESC desc{};
        if (Carad->BackBuffers(0)->GetDesc(&desc) == D3D_OK) {
            adapter = desc.Format;
        }
    }
    if (Carad->Direct3D() == nullptr) {
        return adapter;
    }
    for (const D3DFORMAT candidate : Formats) {
        if (Carad->Direct3D()->CheckDeviceFormat(Carad->Adapter(), Carad->DeviceType(), adapter,
                                                 Usage, D3DRTYPE_TEXTURE, candidate) == D3D_OK) {
            return candidate;
        }
    }
    return adapter;
}

void TDGTexture::LoadBMPStream(TDGStream& S) {
    // Sized by the same header reader the rows go through, so a top-down picture (negative
    // height) is as tall as it is stored.
    TDGBMPHeader header;
    if (ReadBMPHeader(S, header) != bhRead) {
        throw std::runtime_error("the BMP headers are cut short");
    }
    // The size is only the headers' word: it is held against the bytes before any texture is
    // made, since 54 bytes can claim 16384 x 16384 pixels. A damaged picture is not a failure of
    // the device, so it is logged and not reported: the run goes on without the picture.
    if (!StreamReaches(S, BMPPixelsEnd(header))) {
        WriteLog(DGFormat(DGTextureBMPShortFormat.Cp932, ID, Name.c_str(), header.Width,
                          header.Height, static_cast<int>(header.BitCount)));
        SetSize(1, 1);
        return;
    }
    SetSize(static_cast<std::uint32_t>(header.Width), header.Rows());
    S.SetPosition(header.Start);
    // A failed creation is reported already; there is nothing to read into.
    if (Texture != nullptr) {
        LoadBMP(Texture, S);
    }
}

void TDGTexture::LoadFromFile(const std::string& Source, const std::filesystem::path& Archive) {
    if (Archive.empty()) {
        WriteDetailLog(DGFormat(DGTextureLoadFileFormat.Cp932, ID, Name.c_str(), Source.c_str()));
        try {
            TMemoryStream file = ReadWholeFile(Source);
            TDGStreamRef<TMemoryStream> s(file);
            LoadBMPStream(s);
        } catch (const std::exception&) {
            ReportFailure(Source + DGTextureReadErrorText.Cp932);
        }
        SourceKind = srcFile;
        FileName = Source;
        return;
    }
    const std::string archiveText = Cp932FromPath(Archive);
    WriteDetailLog(DGFormat(DGTextureLoadArchiveFormat.Cp932, ID, Name.c_str(), archiveText.c_str(),
                            Source.c_str()));
    try {
        TMemoryStream entry = QDALoadData(Archive, Source);
        TDGStreamRef<TMemoryStream> s(entry);
        LoadBMPStream(s);
    } catch (const std::exception&) {
        ReportFailure(Source + DGTextureArchiveAtText.Cp932 + archiveText +
                      DGTextureReadErrorText.Cp932);
    }
    SourceKind = srcArchive;
    ArchiveName = Archive;
    EntryName = Source;
}

void TDGTexture::LoadFromStream(TDGStream& S) {
    WriteDetailLog(DGFormat(DGTextureLoadStreamFormat.Cp932, ID));
    try {
        LoadBMPStream(S);
        SourceKind = srcDirect;
    } catch (const std::exception&) {
        ReportFailure(DGTextureStreamErrorText.Cp932);
    }
}

void TDGTexture::LoadFromBitmap(const IDGBitmap& B) {
    WriteDetailLog(DGFormat(DGTextureLoadBitmapFormat.Cp932, ID));
    std::unique_ptr<TDGStream> picture;
    try {
        picture = B.OpenBMP();
    } catch (const std::exception&) {
        // A bitmap that cannot write itself fails like an empty stream.
    }
    TMemoryStream empty;
    TDGStreamRef<TMemoryStream> nothing(empty);
    LoadFromStream(picture ? *picture : nothing);
    SourceKind = srcDirect;
}

void TDGTexture::SaveBMPToStream(TMemoryStream& S) {
    WriteBMP32Header(S, Width, Height);
    D3DLOCKED_RECT lock{};
    LockRect(0, RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)}, D3DLOCK_READONLY,
             lock);
    if (!Locked) {
        // Nothing to copy (reported already); the picture stays black and transparent.
        const std::vector<std::uint8_t> zeros(std::size_t{Width} * Height * 4);
        S.Write(zeros.data(), zeros.size());
        return;
    }
    const auto* bits = static_cast<const std::uint8_t*>(lock.pBits);
    const std::size_t rowBytes = std::size_t{Width} * 4;
    ReserveAhead(S, rowBytes * Height);
    std::vector<std::uint8_t> bytes(rowBytes);
    for (std::uint32_t row = Height; row-- > 0;) {
        const std::uint8_t* at = bits + static_cast<std::ptrdiff_t>(row) * lock.Pitch;
        if (Format == D3DFMT_A8R8G8B8) {
            // The texels are already the file's bytes: blue, green, red, alpha.
            S.Write(at, rowBytes);
            continue;
        }
        for (std::uint32_t x = 0; x < Width; ++x) {
            WriteLittle32(bytes.data() + std::size_t{x} * 4,
                          UnpackColor(ReadLittleN(at, BytesPerPixel), Format));
            at += BytesPerPixel;
        }
        S.Write(bytes.data(), rowBytes);
    }
    UnlockRect();
}

void TDGTexture::BackupContent() {
    Backup = std::make_unique<TMemoryStream>();
    SaveBMPToStream(*Backup);
    Backup->SetPosition(0);
}

void TDGTexture::LockRect(UINT Level, const RECT& Rect, DWORD Flags, D3DLOCKED_RECT& Out) {
    if ((Flags & D3DLOCK_READONLY) == 0 && SourceKind != srcNone) {
        // About to write pixels that no file holds.
        SourceKind = srcDirect;
    }
    if (Texture == nullptr) {
        ReportFailure(DGTextureNotMadeText.Cp932);
        return;
    }
    LockArea = Rect;
    LockLevel = Level;
    const HRESULT result = Texture->LockRect(Level, &LockedRect, &Rect, Flags);
    Locked = result == D3D_OK;
    CheckHResult(result, DGTextureLockFailedText.Cp932);
    if (Locked) {
        Out = LockedRect;
    }
}

void TDGTexture::UnlockRect() {
    if (Texture != nullptr) {
        CheckHResult(Texture->UnlockRect(LockLevel), DGTextureUnlockFailedText.Cp932);
    }
    Locked = false;
}

void TDGTexture::ForEachPixel(const RECT& Rect, TDGPixelFunc F, void* Data) {
    D3DLOCKED_RECT lock{};
    LockRect(0, Rect, 0, lock);
    if (!Locked) {
        return;
    }
    auto* bits = static_cast<std::uint8_t*>(lock.pBits);
    for (LONG y = Rect.top; y < Rect.bottom; ++y) {
        std::uint8_t* at = bits + static_cast<std::ptrdiff_t>(y - Rect.top) * lock.Pitch;
        for (LONG x = Rect.left; x < Rect.right; ++x) {
            WriteLittleN(at, F(*this, ReadLittleN(at, BytesPerPixel), x, y, Data), BytesPerPixel);
            at += BytesPerPixel;
        }
    }
    UnlockRect();
}

void TDGTexture::FillRect(const RECT& Rect, D3DCOLOR Colour, bool KeepAlpha) {
    if (!KeepAlpha) {
        // Every texel becomes the same value, so it is packed once.
        const std::uint32_t value = PackColor(Colour, Format);
        const auto bytes = static_cast<unsigned>(BytesPerPixel);
        ForEachRow(*this, Rect, [value, bytes](std::uint8_t* At, std::size_t Count) {
            if (bytes == 4) {
                for (std::size_t x = 0; x < Count; ++x) {
                    WriteLittle32(At + 4 * x, value);
                }
                return;
            }
            for (std::size_t x = 0; x < Count; ++x) {
                WriteLittleN(At + bytes * x, value, bytes);
            }
        });
        return;
    }
    TFill fill{Colour, KeepAlpha};
    ForEachPixel(Rect, FillPixel, &fill);
}

void TDGTexture::SetColorKey(const RECT& Rect, D3DCOLOR Colour) {
    D3DCOLOR key = UnpackColor(PackColor(Colour, Format), Format) & 0x00FFFFFFu;
    if (Format == D3DFMT_A8R8G8B8 || Format == D3DFMT_X8R8G8B8) {
        // In both the colour is the texel's low three bytes as they are; packed again, the top
        // byte is the alpha in the one and always zero in the other.
        const std::uint32_t opaque = Format == D3DFMT_A8R8G8B8 ? 0xFF000000u : 0;
        ForEachRow(*this, Rect, [key, opaque](std::uint8_t* At, std::size_t Count) {
            for (std::size_t x = 0; x < Count; ++x) {
                const std::uint32_t colour = ReadLittle32(At + 4 * x) & 0x00FFFFFFu;
                WriteLittle32(At + 4 * x, colour == key ? colour : colour | opaque);
            }
        });
        return;
    }
    ForEachPixel(Rect, KeyPixel, &key);
}

void TDGTexture::ReleaseTexture() {
    if (Texture == nullptr) {
        return;
    }
    if (SourceKind == srcDirect && KeepContent) {
        BackupContent();
    }
    Texture->Release();
    Texture = nullptr;
}

void TDGTexture::RebuildTexture() {
    // Never sized nor loaded: there is nothing to make again.
    if (SourceKind == srcNone) {
        return;
    }
    Rebuilding = true;
    if (KeepContent && SourceKind == srcFile) {
        LoadFromFile(FileName, {});
    } else if (KeepContent && SourceKind == srcArchive) {
        LoadFromFile(EntryName, ArchiveName);
    } else if (KeepContent && Backup != nullptr) {
        TDGStreamRef<TMemoryStream> s(*Backup);
        LoadFromStream(s);
        Backup.reset();
    } else {
        // A default-pool texture comes back empty; so does a direct picture of which no copy
        // was taken (it had no texture at release): the size comes back, filled.
        SetSize(Width, Height);
    }
    Rebuilding = false;
}

void TDGTexture::BeforeReset() {
    if (Pool == D3DPOOL_DEFAULT) {
        ReleaseTexture();
    }
}

void TDGTexture::AfterReset() {
    if (Pool == D3DPOOL_DEFAULT) {
        SetSize(Width, Height);
    }
}

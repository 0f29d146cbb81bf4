#include "dg_texture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "dg_bmp_header.h"
#include "dg_carad.h"
#include "dg_debug_log.h"
#include "dg_load_bmp.h"
#include "dg_names.h"
#include "dg_pixel_format.h"
#include "dg_text_format.h"
#include "dg_texture_messages.h"
#include "path_text.h"
#include "qda.h"

namespace {

constexpr std::uint64_t BMPFileHeaderSize = 14;
constexpr std::size_t BMPInfoHeaderSize = 40;

std::int32_t AsCode(HRESULT Result) {
    return static_cast<std::int32_t>(Result);
}

std::int32_t AsCount(ULONG Count) {
    return static_cast<std::int32_t>(Count);
}

// The smallest power of two not below Value, counting from 1.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t Value) {
    std::uint64_t Power = 1;
    while (Power < Value) {
        Power <<= 1;
    }
    return static_cast<std::uint32_t>(Power);
}

std::int32_t ReadInt32(const std::uint8_t* Bytes) {
    return static_cast<std::int32_t>(std::uint32_t{Bytes[0]} | std::uint32_t{Bytes[1]} << 8 |
                                     std::uint32_t{Bytes[2]} << 16 | std::uint32_t{Bytes[3]} << 24);
}

std::uint32_t ReadTexel(const std::uint8_t* At, std::int32_t Bytes) {
    std::uint32_t Value = 0;
    for (std::int32_t i = 0; i < Bytes; ++i) {
        Value |= std::uint32_t{At[i]} << (8 * i);
    }
    return Value;
}

void WriteTexel(std::uint8_t* At, std::int32_t Bytes, std::uint32_t Value) {
    for (std::int32_t i = 0; i < Bytes; ++i) {
        At[i] = static_cast<std::uint8_t>(Value >> (8 * i));
    }
}

// The whole file in memory; a file that cannot be opened or read throws.
TMemoryStream ReadWholeFile(const std::string& FileName) {
    std::ifstream File(PathFromCp932(FileName), std::ios::binary);
    if (!File) {
        throw std::runtime_error("cannot open the file");
    }
    std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(File)),
                                    std::istreambuf_iterator<char>());
    if (File.bad()) {
        throw std::runtime_error("cannot read the file");
    }
    return TMemoryStream(std::move(Bytes));
}

struct TFill {
    D3DCOLOR Colour;
    bool KeepAlpha;
};

std::uint32_t FillPixel(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t, std::int32_t,
                        void* Data) {
    const TFill& Fill = *static_cast<const TFill*>(Data);
    if (!Fill.KeepAlpha) {
        return PackColor(Fill.Colour, Texture.Format);
    }
    const D3DCOLOR Old = UnpackColor(Pixel, Texture.Format);
    return PackColor((Old & 0xFF000000u) | (Fill.Colour & 0x00FFFFFFu), Texture.Format);
}

std::uint32_t KeyPixel(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t, std::int32_t,
                       void* Data) {
    const D3DCOLOR Key = *static_cast<const D3DCOLOR*>(Data);
    const D3DCOLOR Colour = UnpackColor(Pixel, Texture.Format) & 0x00FFFFFFu;
    return PackColor(Colour == Key ? Colour : Colour | 0xFF000000u, Texture.Format);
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
    WriteDetailLog(DGTextureDestroyText);
    if (Texture != nullptr) {
        CheckResult(AsCount(Texture->Release()), DGTextureReleaseFailedText);
        Texture = nullptr;
    }
    Backup.reset();
    TDGCarad& Owner = *Carad;
    // Off first: the component ends every texture it still finds only once.
    Carad = nullptr;
    Owner.Resources().UnregisterResource(ID);
}

void TDGTexture::SetSize(std::uint32_t NewWidth, std::uint32_t NewHeight) {
    Width = NewWidth;
    Height = NewHeight;
    D3DCAPS9 Caps{};
    if (Carad->Direct3D() != nullptr) {
        Carad->Direct3D()->GetDeviceCaps(Carad->Adapter(), Carad->DeviceType(), &Caps);
    }
    if (NewWidth > Caps.MaxTextureWidth || NewHeight > Caps.MaxTextureHeight) {
        WriteDetailLog(DGFormat(DGTextureTooLargeFormat, static_cast<int>(Caps.MaxTextureWidth),
                                static_cast<int>(Caps.MaxTextureHeight)));
    }
    std::uint32_t W = NewWidth;
    std::uint32_t H = NewHeight;
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        W = H = std::max(W, H);
    }
    if ((Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0) {
        W = PowerOfTwoAtLeast(W);
        H = PowerOfTwoAtLeast(H);
    }
    TexWidth = W;
    TexHeight = H;
    MaxU = static_cast<float>(static_cast<double>(Width) / TexWidth);
    MaxV = static_cast<float>(static_cast<double>(Height) / TexHeight);
    CreateTextureObject(W, H);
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
        WriteDetailLog(DGTextureRecreateText);
        CheckResult(AsCount(Texture->Release()), DGTextureReleaseFailedText);
        Texture = nullptr;
    }
    Format = ChooseFormat();
    WriteDetailLog(DGFormat(DGTextureFormatFormat, D3DFormatName(Format).c_str()));
    IDirect3DDevice9* Device = Carad->Device();
    const HRESULT Result = Device == nullptr ? D3DERR_INVALIDCALL
                                             : Device->CreateTexture(W, H, Levels, Usage, Format,
                                                                     Pool, &Texture, nullptr);
    if (Result != D3D_OK) {
        Texture = nullptr;
    }
    CheckResult(AsCode(Result), DGTextureCreateFailedText);
    if (Device != nullptr) {
        WriteDetailLog(
            DGFormat(DGTextureMemoryFormat, Device->GetAvailableTextureMem() / 1048576.0));
    }
    BytesPerPixel = static_cast<std::int32_t>(FormatBits(Format) / 8);
}

D3DFORMAT TDGTexture::ChooseFormat() {
    D3DFORMAT Adapter = Carad->BackBufferFormat();
    if (Carad->BackBufferCount() > 0 && Carad->BackBuffers(0) != nullptr) {
        D3DSURFACE_DESC Desc{};
        if (Carad->BackBuffers(0)->GetDesc(&Desc) == D3D_OK) {
            Adapter = Desc.Format;
        }
    }
    if (Carad->Direct3D() == nullptr) {
        return Adapter;
    }
    for (const D3DFORMAT Candidate : Formats) {
        if (Carad->Direct3D()->CheckDeviceFormat(Carad->Adapter(), Carad->DeviceType(), Adapter,
                                                 Usage, D3DRTYPE_TEXTURE, Candidate) == D3D_OK) {
            return Candidate;
        }
    }
    return Adapter;
}

void TDGTexture::LoadBMPStream(TDGStream& S) {
    const std::uint64_t Start = S.Position();
    S.SetPosition(Start + BMPFileHeaderSize);
    std::uint8_t Info[BMPInfoHeaderSize];
    if (S.Read(Info, sizeof Info) != sizeof Info) {
        throw std::runtime_error("the BMP information header is cut short");
    }
    SetSize(static_cast<std::uint32_t>(ReadInt32(Info + 4)),
            static_cast<std::uint32_t>(ReadInt32(Info + 8)));
    S.SetPosition(Start);
    // A failed creation is reported already; there is nothing to read into.
    if (Texture != nullptr) {
        LoadBMP(Texture, S);
    }
}

void TDGTexture::LoadFromFile(const std::string& Source, const std::string& Archive) {
    if (Archive.empty()) {
        WriteDetailLog(DGFormat(DGTextureLoadFileFormat, ID, Name.c_str(), Source.c_str()));
        try {
            TMemoryStream File = ReadWholeFile(Source);
            TDGStreamRef<TMemoryStream> S(File);
            LoadBMPStream(S);
        } catch (const std::exception&) {
            CheckResult(1, Source + DGTextureReadErrorText);
        }
        SourceKind = srcFile;
        FileName = Source;
        return;
    }
    WriteDetailLog(
        DGFormat(DGTextureLoadArchiveFormat, ID, Name.c_str(), Archive.c_str(), Source.c_str()));
    try {
        TMemoryStream Entry = QDALoadData(PathFromCp932(Archive), Source);
        TDGStreamRef<TMemoryStream> S(Entry);
        LoadBMPStream(S);
    } catch (const std::exception&) {
        CheckResult(1, Source + DGTextureArchiveAtText + Archive + DGTextureReadErrorText);
    }
    SourceKind = srcArchive;
    ArchiveName = Archive;
    EntryName = Source;
}

void TDGTexture::LoadFromStream(TDGStream& S) {
    WriteDetailLog(DGFormat(DGTextureLoadStreamFormat, ID));
    try {
        LoadBMPStream(S);
        SourceKind = srcDirect;
    } catch (const std::exception&) {
        CheckResult(1, DGTextureStreamErrorText);
    }
}

void TDGTexture::LoadFromBitmap(const IDGBitmap& B) {
    WriteDetailLog(DGFormat(DGTextureLoadBitmapFormat, ID));
    TMemoryStream Picture;
    try {
        B.SaveToStream(Picture);
    } catch (const std::exception&) {
        // A bitmap that cannot write itself leaves an empty stream, which fails like one.
        Picture = TMemoryStream();
    }
    Picture.SetPosition(0);
    TDGStreamRef<TMemoryStream> S(Picture);
    LoadFromStream(S);
    SourceKind = srcDirect;
}

void TDGTexture::SaveBMPToStream(TMemoryStream& S) {
    WriteBMP32Header(S, Width, Height);
    D3DLOCKED_RECT Lock{};
    LockRect(0, RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)}, D3DLOCK_READONLY,
             Lock);
    if (!Locked) {
        // Nothing to copy (reported already); the picture stays black and transparent.
        const std::vector<std::uint8_t> Zeros(std::size_t{Width} * Height * 4);
        S.Write(Zeros.data(), Zeros.size());
        return;
    }
    const auto* Bits = static_cast<const std::uint8_t*>(Lock.pBits);
    for (std::uint32_t Row = Height; Row-- > 0;) {
        const std::uint8_t* At = Bits + static_cast<std::ptrdiff_t>(Row) * Lock.Pitch;
        for (std::uint32_t X = 0; X < Width; ++X) {
            WriteLittleEndian(S, UnpackColor(ReadTexel(At, BytesPerPixel), Format), 4);
            At += BytesPerPixel;
        }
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
        CheckResult(1, DGTextureNotMadeText);
        return;
    }
    LockArea = Rect;
    LockLevel = Level;
    const HRESULT Result = Texture->LockRect(Level, &LockedRect, &Rect, Flags);
    Locked = Result == D3D_OK;
    CheckResult(AsCode(Result), DGTextureLockFailedText);
    if (Locked) {
        Out = LockedRect;
    }
}

void TDGTexture::UnlockRect() {
    if (Texture != nullptr) {
        CheckResult(AsCode(Texture->UnlockRect(LockLevel)), DGTextureUnlockFailedText);
    }
    Locked = false;
}

void TDGTexture::ForEachPixel(const RECT& Rect, TDGPixelFunc F, void* Data) {
    D3DLOCKED_RECT Lock{};
    LockRect(0, Rect, 0, Lock);
    if (!Locked) {
        return;
    }
    auto* Bits = static_cast<std::uint8_t*>(Lock.pBits);
    for (LONG Y = Rect.top; Y < Rect.bottom; ++Y) {
        std::uint8_t* At = Bits + static_cast<std::ptrdiff_t>(Y - Rect.top) * Lock.Pitch;
        for (LONG X = Rect.left; X < Rect.right; ++X) {
            WriteTexel(At, BytesPerPixel, F(*this, ReadTexel(At, BytesPerPixel), X, Y, Data));
            At += BytesPerPixel;
        }
    }
    UnlockRect();
}

void TDGTexture::FillRect(const RECT& Rect, D3DCOLOR Colour, bool KeepAlpha) {
    TFill Fill{Colour, KeepAlpha};
    ForEachPixel(Rect, FillPixel, &Fill);
}

void TDGTexture::SetColorKey(const RECT& Rect, D3DCOLOR Colour) {
    D3DCOLOR Key = UnpackColor(PackColor(Colour, Format), Format) & 0x00FFFFFFu;
    ForEachPixel(Rect, KeyPixel, &Key);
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
        TDGStreamRef<TMemoryStream> S(*Backup);
        LoadFromStream(S);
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

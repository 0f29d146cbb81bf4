#include "dg_texture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "dg_check_result.h"
#include "dg_bmp_header.h"
#include "dg_carad.h"
#include "dg_debug_log.h"
#include "dg_bmp_rows.h"
#include "dg_names.h"
#include "dg_pixel_format.h"
#include "dg_texture_messages.h"
#include "little_endian.h"
#include "path_text.h"
#include "qda.h"

namespace {


// The smallest power of two not below Value, counting from 1.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t Value) {
    std::uint64_t Power = 1;
    while (Power < Value) {
        Power <<= 1;
    }
    return static_cast<std::uint32_t>(Power);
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
    WriteDetailLog(DGTextureDestroyText.Cp932);
    if (Texture != nullptr) {
        CheckReleased(Texture->Release(), DGTextureReleaseFailedText.Cp932);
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
        WriteDetailLog(DGFormat(DGTextureTooLargeFormat.Cp932, static_cast<int>(Caps.MaxTextureWidth),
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
        WriteDetailLog(DGTextureRecreateText.Cp932);
        CheckReleased(Texture->Release(), DGTextureReleaseFailedText.Cp932);
        Texture = nullptr;
    }
    Format = ChooseFormat();
    WriteDetailLog(DGFormat(DGTextureFormatFormat.Cp932, D3DFormatName(Format).c_str()));
    IDirect3DDevice9* Device = Carad->Device();
    const HRESULT Result = Device == nullptr ? D3DERR_INVALIDCALL
                                             : Device->CreateTexture(W, H, Levels, Usage, Format,
                                                                     Pool, &Texture, nullptr);
    if (Result != D3D_OK) {
        Texture = nullptr;
    }
    CheckHResult(Result, DGTextureCreateFailedText.Cp932);
    if (Device != nullptr) {
        WriteDetailLog(
            DGFormat(DGTextureMemoryFormat.Cp932, Device->GetAvailableTextureMem() / 1048576.0));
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
    // Sized by the same header reader the rows go through, so a top-down picture (negative
    // height) is as tall as it is stored.
    TDGBMPHeader header;
    if (ReadBMPHeader(S, header) != bhRead) {
        throw std::runtime_error("the BMP headers are cut short");
    }
    SetSize(static_cast<std::uint32_t>(header.Width), header.Rows());
    S.SetPosition(header.Start);
    // A failed creation is reported already; there is nothing to read into.
    if (Texture != nullptr) {
        LoadBMP(Texture, S);
    }
}

void TDGTexture::LoadFromFile(const std::string& Source, const std::string& Archive) {
    if (Archive.empty()) {
        WriteDetailLog(DGFormat(DGTextureLoadFileFormat.Cp932, ID, Name.c_str(), Source.c_str()));
        try {
            TMemoryStream File = ReadWholeFile(Source);
            TDGStreamRef<TMemoryStream> S(File);
            LoadBMPStream(S);
        } catch (const std::exception&) {
            ReportFailure(Source + DGTextureReadErrorText.Cp932);
        }
        SourceKind = srcFile;
        FileName = Source;
        return;
    }
    WriteDetailLog(
        DGFormat(DGTextureLoadArchiveFormat.Cp932, ID, Name.c_str(), Archive.c_str(), Source.c_str()));
    try {
        TMemoryStream Entry = QDALoadData(PathFromCp932(Archive), Source);
        TDGStreamRef<TMemoryStream> S(Entry);
        LoadBMPStream(S);
    } catch (const std::exception&) {
        ReportFailure(Source + DGTextureArchiveAtText.Cp932 + Archive + DGTextureReadErrorText.Cp932);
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
            WriteLittleEndian(S, UnpackColor(ReadLittleN(At, BytesPerPixel), Format), 4);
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
        ReportFailure(DGTextureNotMadeText.Cp932);
        return;
    }
    LockArea = Rect;
    LockLevel = Level;
    const HRESULT Result = Texture->LockRect(Level, &LockedRect, &Rect, Flags);
    Locked = Result == D3D_OK;
    CheckHResult(Result, DGTextureLockFailedText.Cp932);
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
    D3DLOCKED_RECT Lock{};
    LockRect(0, Rect, 0, Lock);
    if (!Locked) {
        return;
    }
    auto* Bits = static_cast<std::uint8_t*>(Lock.pBits);
    for (LONG Y = Rect.top; Y < Rect.bottom; ++Y) {
        std::uint8_t* At = Bits + static_cast<std::ptrdiff_t>(Y - Rect.top) * Lock.Pitch;
        for (LONG X = Rect.left; X < Rect.right; ++X) {
            WriteLittleN(At, F(*this, ReadLittleN(At, BytesPerPixel), X, Y, Data), BytesPerPixel);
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

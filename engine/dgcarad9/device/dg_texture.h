#pragma once
// TDGTexture: one Direct3D texture of the device component, with what is needed to make it
// again when the device goes away: the picture's size, the format candidates, where the
// picture came from, and, for pictures the program wrote itself, a 32-bit BMP copy taken at
// release. It enrols in the component's registry on creation and leaves it on destruction.
//
// A texture still alive when the component goes is ended by it (DestroyOwner): its Direct3D
// texture is released and it leaves the registry; the C++ object stays with its owner and its
// destructor then does nothing more.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_bitmap.h"
#include "dg_resource_registry.h"
#include "dg_stream.h"
#include "memory_stream.h"

class TDGCarad;
class TDGTexture;

enum TDGSourceKind : std::uint8_t { srcNone = 0, srcFile = 1, srcArchive = 2, srcDirect = 3 };

// The size of the surface a picture of Width x Height is given on a device with Caps: square
// and with sides that are powers of two when the device demands it.
struct TDGSurfaceSize {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};
TDGSurfaceSize DGSurfaceSize(const D3DCAPS9& Caps, std::uint32_t Width, std::uint32_t Height);

// The widest picture of Height rows whose surface the device takes (no wider than
// MaxTextureWidth, no higher than MaxTextureHeight); 0 when not even one column that high fits.
std::uint32_t DGWidestPicture(const D3DCAPS9& Caps, std::uint32_t Height);
// The most rows a picture one column wide may have for its surface to fit.
std::uint32_t DGHighestPicture(const D3DCAPS9& Caps);

// The caps the textures of Carad are sized by; all zero while it has no Direct3D.
D3DCAPS9 DGTextureCaps(TDGCarad& Carad);

// Gets a texel's value (zero-extended) and its position, returns the new value.
using TDGPixelFunc = std::uint32_t (*)(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t X,
                                       std::int32_t Y, void* Data);

class TDGTexture final : public IDGResourceOwner {
  public:
    // Create: stores the arguments and enrols; no Direct3D texture exists yet.
    TDGTexture(TDGCarad& Carad, std::vector<D3DFORMAT> Formats, DWORD Usage, D3DPOOL Pool,
               UINT Levels, std::string Name);
    // Destroy: releases the texture, frees Backup, leaves the registry.
    ~TDGTexture() override;
    TDGTexture(const TDGTexture&) = delete;
    TDGTexture& operator=(const TDGTexture&) = delete;

    std::string ClassName() const override { return "TDGTexture"; }
    void DestroyOwner() override;

    void SetSize(std::uint32_t NewWidth, std::uint32_t NewHeight);
    void CreateTextureObject(std::uint32_t W, std::uint32_t H);
    D3DFORMAT ChooseFormat();

    // Source is a file name (code page 932) when ArchiveName is empty, else an entry ID. The
    // archive's path goes to the file system as it is; the log shows it in code page 932.
    //
    // A picture whose headers promise more pixel rows than its bytes hold is refused before any
    // texture is sized for it (a damaged header may ask for gigabytes): the log says so (a
    // WriteLog line, not a failure: it does not halt) and the texture is left blank, one texel
    // of FillColor, so that keying, locking and drawing it go on and show nothing. The same
    // holds for LoadFromStream and LoadFromBitmap.
    void LoadFromFile(const std::string& Source, const std::filesystem::path& ArchiveName);
    void LoadFromStream(TDGStream& S);
    // The platform's picture, read as its BMP file (IDGBitmap::OpenBMP) like a stream.
    void LoadFromBitmap(const IDGBitmap& B);

    // Writes the picture as a 32-bit BMP, bottom row first.
    void SaveBMPToStream(TMemoryStream& S);
    void BackupContent();

    // Out is written only when something was locked.
    void LockRect(UINT Level, const RECT& Rect, DWORD Flags, D3DLOCKED_RECT& Out);
    void UnlockRect();
    void ForEachPixel(const RECT& Rect, TDGPixelFunc F, void* Data);
    void FillRect(const RECT& Rect, D3DCOLOR Colour, bool KeepAlpha);
    void SetColorKey(const RECT& Rect, D3DCOLOR Colour);

    // The registry callbacks.
    void ReleaseTexture();
    void RebuildTexture();
    void BeforeReset();
    void AfterReset();

    std::int32_t ID = 0;
    std::string Name;
    TDGCarad* Carad;  // not owned; null once the component has ended the texture
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    std::vector<D3DFORMAT> Formats;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t TexWidth = 0;
    std::uint32_t TexHeight = 0;
    float MaxU = 0;
    float MaxV = 0;
    IDirect3DTexture9* Texture = nullptr;
    DWORD Usage;
    D3DPOOL Pool;
    D3DCOLOR FillColor = 0;
    bool Locked = false;
    D3DLOCKED_RECT LockedRect{};
    RECT LockArea{};
    UINT LockLevel = 0;
    std::int32_t BytesPerPixel = 0;
    UINT Levels;
    bool KeepContent;
    TDGSourceKind SourceKind = srcNone;
    std::string FileName;
    std::filesystem::path ArchiveName;
    std::string EntryName;
    std::unique_ptr<TMemoryStream> Backup;
    bool Rebuilding = false;

  private:
    // SetSize from the BMP headers (ReadBMPHeader, as the rows read them), then LoadBMP from it;
    // or, when the stream ends before the rows the headers promise, the blank picture instead.
    // Headers cut short throw.
    void LoadBMPStream(TDGStream& S);
    void Finish();
};

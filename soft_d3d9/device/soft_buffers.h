/*
 * Holds the bytes of a vertex or index buffer and the count of locks still open. Each buffer class
 * embeds one TSoftBufferBytes next to its description and hands it out read-only through Bytes();
 * the draw calls read it through Data() and Size(). The index buffer also answers its format,
 * which decides how wide each index is.
 */
#pragma once
// Vertex and index buffers: bytes in memory, locked by byte range. Direct3D 9 lets a buffer
// be locked again before it is unlocked; each Lock needs its Unlock.

#include <cstdint>
#include <vector>

#include "soft_device_child.h"
#include "soft_live_objects.h"

// The bytes and lock count both kinds of buffer share.
class TSoftBufferBytes {
  public:
    // The vector value-initializes, so a new buffer reads as Length zero bytes.
    explicit TSoftBufferBytes(UINT Length) : Bytes_(Length) {}

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData);
    HRESULT Unlock();

    const std::uint8_t* Data() const { return Bytes_.data(); }
    UINT Size() const { return static_cast<UINT>(Bytes_.size()); }

  private:
    std::vector<std::uint8_t> Bytes_;
    // Lock calls not yet matched by an Unlock.
    UINT Locks_ = 0;
};

class TSoftVertexBuffer final : public TSoftResource<IDirect3DVertexBuffer9> {
  public:
    TSoftVertexBuffer(TSoftDevice& Device, UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool);

    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                   DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    const TSoftBufferBytes& Bytes() const { return Bytes_; }

  private:
    D3DVERTEXBUFFER_DESC Desc_;
    TSoftBufferBytes Bytes_;
    TSoftLiveObject Live_{sokVertexBuffer};
};

class TSoftIndexBuffer final : public TSoftResource<IDirect3DIndexBuffer9> {
  public:
    TSoftIndexBuffer(TSoftDevice& Device, UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool);

    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                   DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    const TSoftBufferBytes& Bytes() const { return Bytes_; }
    // DrawIndexedPrimitive reads this: D3DFMT_INDEX32 means 4 bytes per index and any other format
    // means 2, so a 12-byte buffer holds 3 or 6 indices.
    D3DFORMAT Format() const { return Desc_.Format; }

  private:
    D3DINDEXBUFFER_DESC Desc_;
    TSoftBufferBytes Bytes_;
    TSoftLiveObject Live_{sokIndexBuffer};
};

TSoftVertexBuffer* SoftVertexBufferOf(IDirect3DVertexBuffer9* Buffer);
TSoftIndexBuffer* SoftIndexBufferOf(IDirect3DIndexBuffer9* Buffer);

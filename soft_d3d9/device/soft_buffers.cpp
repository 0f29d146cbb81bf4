/*
 * Keeps a buffer's bytes in TSoftBufferBytes together with a count of open locks. Vertex and index
 * buffers each own one such store and a descriptor fixed at creation, and forward Lock and Unlock
 * to the store, ignoring the flags. The base resource gets Length only for D3DPOOL_DEFAULT and 0
 * for every other pool. The two SoftXOf functions turn an interface pointer back into these
 * classes.
 */
#include "soft_buffers.h"

HRESULT TSoftBufferBytes::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData) {
    if (ppbData == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppbData = nullptr;
    // A size of 0 locks from the offset to the end.
    if (OffsetToLock > Bytes_.size() || SizeToLock > Bytes_.size() - OffsetToLock) {
        // The check never adds the offset to the size, so the sum cannot overflow. With 100 bytes,
        // offset 90 and size 20 fail because 20 > 10.
        return D3DERR_INVALIDCALL;
    }
    // A count, not a flag: locks can nest, and each one needs its own Unlock.
    ++Locks_;
    *ppbData = Bytes_.data() + OffsetToLock;
    return D3D_OK;
}

HRESULT TSoftBufferBytes::Unlock() {
    // An Unlock with no lock open is refused, so the count never wraps below zero.
    if (Locks_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    --Locks_;
    return D3D_OK;
}

TSoftVertexBuffer::TSoftVertexBuffer(TSoftDevice& Device, UINT Length, DWORD Usage, DWORD FVF,
                                     D3DPOOL Pool)
    : TSoftResource(D3DRTYPE_VERTEXBUFFER, Device, Pool, sowApplication, nullptr,
                    Pool == D3DPOOL_DEFAULT ? Length : 0),
      Desc_{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, Usage, Pool, Length, FVF},
      Bytes_(Length) {}

HRESULT STDMETHODCALLTYPE TSoftVertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock,
                                                  void** ppbData, DWORD) {
    return Bytes_.Lock(OffsetToLock, SizeToLock, ppbData);
}

HRESULT STDMETHODCALLTYPE TSoftVertexBuffer::Unlock() {
    return Bytes_.Unlock();
}

HRESULT STDMETHODCALLTYPE TSoftVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (pDesc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = Desc_;
    return D3D_OK;
}

TSoftIndexBuffer::TSoftIndexBuffer(TSoftDevice& Device, UINT Length, DWORD Usage, D3DFORMAT Format,
                                   D3DPOOL Pool)
    : TSoftResource(D3DRTYPE_INDEXBUFFER, Device, Pool, sowApplication, nullptr,
                    Pool == D3DPOOL_DEFAULT ? Length : 0),
      Desc_{Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length},
      Bytes_(Length) {}

HRESULT STDMETHODCALLTYPE TSoftIndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                                 DWORD) {
    return Bytes_.Lock(OffsetToLock, SizeToLock, ppbData);
}

HRESULT STDMETHODCALLTYPE TSoftIndexBuffer::Unlock() {
    return Bytes_.Unlock();
}

HRESULT STDMETHODCALLTYPE TSoftIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (pDesc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = Desc_;
    return D3D_OK;
}

// Returns null for a buffer of any other class.
TSoftVertexBuffer* SoftVertexBufferOf(IDirect3DVertexBuffer9* Buffer) {
    return dynamic_cast<TSoftVertexBuffer*>(Buffer);
}

TSoftIndexBuffer* SoftIndexBufferOf(IDirect3DIndexBuffer9* Buffer) {
    return dynamic_cast<TSoftIndexBuffer*>(Buffer);
}

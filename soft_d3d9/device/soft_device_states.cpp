// The state a device stores and gives back. A pure device keeps no copy it can give back:
// the Get calls fail on it, as Direct3D 9 documents.

#include "soft_device.h"

// Every call is recorded, invalid ones included, with a zero matrix when pMatrix is null. The
// matrix is stored only on success, and the index stays inside Transforms because
// SoftIsTransformState accepts only values below SoftTransformStates.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetTransform(D3DTRANSFORMSTATETYPE State,
                                                    const D3DMATRIX* pMatrix) {
    const HRESULT result =
        pMatrix != nullptr && SoftIsTransformState(State) ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetTransform, result,
           {.State = static_cast<DWORD>(State),
            .Matrix = pMatrix != nullptr ? *pMatrix : D3DMATRIX{}});
    if (result == D3D_OK) {
        Stored_.Transforms[State] = *pMatrix;
    }
    return result;
}

// Fails on a pure device, since that device keeps no copy to hand back.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetTransform(D3DTRANSFORMSTATETYPE State,
                                                    D3DMATRIX* pMatrix) {
    if (pMatrix == nullptr || !SoftIsTransformState(State) || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pMatrix = Stored_.Transforms[State];
    return D3D_OK;
}

// A viewport must have nonzero size and fit inside back buffer 0. X <= target.Width is tested
// first, so target.Width - X cannot wrap below zero. Example on a 640-wide target: X = 600 with
// Width = 40 passes, Width = 41 fails, and X = 641 fails before the subtraction.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
    HRESULT result = D3D_OK;
    if (pViewport == nullptr) {
        result = D3DERR_INVALIDCALL;
    } else {
        // The viewport must lie inside the render target.
        const TSoftSurfaceView& target = BackBuffers_.front()->View();
        const D3DVIEWPORT9& v = *pViewport;
        if (v.Width == 0 || v.Height == 0 || v.X > target.Width || v.Y > target.Height ||
            v.Width > target.Width - v.X || v.Height > target.Height - v.Y) {
            result = D3DERR_INVALIDCALL;
        }
    }
    // The call is recorded whatever its result, with an all-zero viewport when none was given.
    Record(sckSetViewport, result,
           {.Viewport = pViewport != nullptr ? *pViewport : D3DVIEWPORT9{}});
    if (result == D3D_OK) {
        Stored_.Viewport = *pViewport;
    }
    return result;
}

// Returns the stored viewport, which after a reset is the whole-target default until SetViewport
// changes it.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetViewport(D3DVIEWPORT9* pViewport) {
    if (pViewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pViewport = Stored_.Viewport;
    return D3D_OK;
}

// Empty rectangles, where left equals right or top equals bottom, are allowed. Negative, inverted
// or out-of-target rectangles are refused. On 640 by 480, {0, 0, 640, 480} is accepted and {0, 0,
// 641, 480} is refused. Casting the target size to LONG keeps the comparison signed.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetScissorRect(const RECT* pRect) {
    HRESULT result = D3D_OK;
    if (pRect == nullptr) {
        result = D3DERR_INVALIDCALL;
    } else {
        // A scissor rectangle may not reach past the render target.
        const TSoftSurfaceView& target = BackBuffers_.front()->View();
        const RECT& r = *pRect;
        if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom ||
            r.right > static_cast<LONG>(target.Width) ||
            r.bottom > static_cast<LONG>(target.Height)) {
            result = D3DERR_INVALIDCALL;
        }
    }
    Record(sckSetScissorRect, result, {.Area = pRect != nullptr ? *pRect : RECT{}});
    if (result == D3D_OK) {
        Stored_.Scissor = *pRect;
    }
    return result;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetScissorRect(RECT* pRect) {
    if (pRect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pRect = Stored_.Scissor;
    return D3D_OK;
}

// The material is stored as given; none of its colours or its power are checked.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
    const HRESULT result = pMaterial != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetMaterial, result,
           {.Material = pMaterial != nullptr ? *pMaterial : D3DMATERIAL9{}});
    if (result == D3D_OK) {
        Stored_.Material = *pMaterial;
    }
    return result;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetMaterial(D3DMATERIAL9* pMaterial) {
    if (pMaterial == nullptr || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pMaterial = Stored_.Material;
    return D3D_OK;
}

// Render states are a flat array indexed by the state's numeric value. Any value below
// SoftRenderStateCount is stored, whether or not it names a state.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    const DWORD index = static_cast<DWORD>(State);
    const HRESULT result = index < SoftRenderStateCount ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetRenderState, result, {.State = index, .Value = Value});
    if (result == D3D_OK) {
        Stored_.RenderStates[index] = Value;
    }
    return result;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    const DWORD index = static_cast<DWORD>(State);
    if (pValue == nullptr || index >= SoftRenderStateCount || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = Stored_.RenderStates[index];
    return D3D_OK;
}

// Stage is checked against SoftSamplers, as in SetTexture. An empty stage gives null with D3D_OK,
// and a returned texture carries a reference added for the caller.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (ppTexture == nullptr || Stage >= SoftSamplers || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = Stored_.Textures[Stage].Get();
    if (*ppTexture != nullptr) {
        (*ppTexture)->AddRef();
    }
    return D3D_OK;
}

// Binding null clears the stage. A non-null pointer must resolve through SoftTextureOf to a
// texture whose Device() is this device. Otherwise the call is recorded and refused, and the old
// binding is kept.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    TSoftTexture* texture = SoftTextureOf(pTexture);
    // A texture of another implementation, or of another device, cannot be bound here.
    const bool foreign = (pTexture != nullptr && texture == nullptr) ||
                         (texture != nullptr && &texture->Device() != this);
    const HRESULT result = Stage < SoftSamplers && !foreign ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetTexture, result, {.Index = Stage, .Object = pTexture});
    if (result == D3D_OK) {
        Stored_.Textures[Stage].Set(texture);
    }
    return result;
}

// Both the stage and the type are range-checked before indexing the SoftTextureStages by
// SoftStageStateCount table.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetTextureStageState(DWORD Stage,
                                                            D3DTEXTURESTAGESTATETYPE Type,
                                                            DWORD* pValue) {
    const DWORD type = static_cast<DWORD>(Type);
    if (pValue == nullptr || Stage >= SoftTextureStages || type >= SoftStageStateCount ||
        IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = Stored_.StageStates[Stage][type];
    return D3D_OK;
}

// Every call is recorded; the value is stored only when both indices are in range, and the value
// itself is not checked.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetTextureStageState(DWORD Stage,
                                                            D3DTEXTURESTAGESTATETYPE Type,
                                                            DWORD Value) {
    const DWORD type = static_cast<DWORD>(Type);
    const HRESULT result =
        Stage < SoftTextureStages && type < SoftStageStateCount ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetTextureStageState, result, {.Index = Stage, .State = type, .Value = Value});
    if (result == D3D_OK) {
        Stored_.StageStates[Stage][type] = Value;
    }
    return result;
}

// Fails on a pure device or when either index is out of range.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                                       DWORD* pValue) {
    const DWORD type = static_cast<DWORD>(Type);
    if (pValue == nullptr || Sampler >= SoftSamplers || type >= SoftSamplerStateCount || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pValue = Stored_.SamplerStates[Sampler][type];
    return D3D_OK;
}

// The sampler must be below SoftSamplers and the type below SoftSamplerStateCount. The value
// itself is stored unchecked.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                                       DWORD Value) {
    const DWORD type = static_cast<DWORD>(Type);
    const HRESULT result =
        Sampler < SoftSamplers && type < SoftSamplerStateCount ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckSetSamplerState, result, {.Index = Sampler, .State = type, .Value = Value});
    if (result == D3D_OK) {
        Stored_.SamplerStates[Sampler][type] = Value;
    }
    return result;
}

// Any FVF is accepted, recorded as succeeding and stored as given.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetFVF(DWORD FVF) {
    Record(sckSetFVF, D3D_OK, {.Value = FVF});
    Stored_.FVF = FVF;
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetFVF(DWORD* pFVF) {
    if (pFVF == nullptr || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *pFVF = Stored_.FVF;
    return D3D_OK;
}

// Only stream 0 is accepted. A buffer must belong to this device, and its offset may equal the
// buffer's size but not exceed it. The stride is stored unchecked. Binding null clears the stream
// but still stores the given offset and stride.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetStreamSource(UINT StreamNumber,
                                                       IDirect3DVertexBuffer9* pStreamData,
                                                       UINT OffsetInBytes, UINT Stride) {
    TSoftVertexBuffer* buffer = SoftVertexBufferOf(pStreamData);
    HRESULT result = D3D_OK;
    // One stream, as the caps say.
    if (StreamNumber != 0 || (pStreamData != nullptr && buffer == nullptr) ||
        (buffer != nullptr &&
         (&buffer->Device() != this || OffsetInBytes > buffer->Bytes().Size()))) {
        result = D3DERR_INVALIDCALL;
    }
    Record(
        sckSetStreamSource, result,
        {.Index = StreamNumber, .Value = OffsetInBytes, .Object = pStreamData, .Stride = Stride});
    if (result == D3D_OK) {
        Stored_.Stream0.Set(buffer);
        Stored_.Stream0Offset = OffsetInBytes;
        Stored_.Stream0Stride = Stride;
    }
    return result;
}

// All three out pointers are required. A bound buffer is returned with an added reference, along
// with the stored offset and stride.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetStreamSource(UINT StreamNumber,
                                                       IDirect3DVertexBuffer9** ppStreamData,
                                                       UINT* pOffsetInBytes, UINT* pStride) {
    if (ppStreamData == nullptr || pOffsetInBytes == nullptr || pStride == nullptr ||
        StreamNumber != 0 || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *ppStreamData = Stored_.Stream0.Get();
    if (*ppStreamData != nullptr) {
        (*ppStreamData)->AddRef();
    }
    *pOffsetInBytes = Stored_.Stream0Offset;
    *pStride = Stored_.Stream0Stride;
    return D3D_OK;
}

// Uses the same ownership rule as SetTexture: null unbinds, and a pointer that is not this
// device's index buffer is refused with the old binding kept.
HRESULT STDMETHODCALLTYPE TSoftDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    TSoftIndexBuffer* buffer = SoftIndexBufferOf(pIndexData);
    const HRESULT result = (pIndexData != nullptr && buffer == nullptr) ||
                                   (buffer != nullptr && &buffer->Device() != this)
                               ? D3DERR_INVALIDCALL
                               : D3D_OK;
    Record(sckSetIndices, result, {.Object = pIndexData});
    if (result == D3D_OK) {
        Stored_.Indices.Set(buffer);
    }
    return result;
}

// Returns the bound index buffer or null. A returned buffer carries a reference added for the
// caller.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
    if (ppIndexData == nullptr || IsPure()) {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexData = Stored_.Indices.Get();
    if (*ppIndexData != nullptr) {
        (*ppIndexData)->AddRef();
    }
    return D3D_OK;
}

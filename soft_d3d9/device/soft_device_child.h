#pragma once
// Reference counting of everything a device creates, as Direct3D 9 counts it:
// - AddRef and Release count the application's references and Release answers what is left;
// - while the application holds a resource, the resource holds a reference to its device, so
//   the device's own count says how much is still in use;
// - binding a resource to the device (SetTexture, SetStreamSource, SetIndices) keeps it alive
//   without adding to that count; it goes away when neither holds it any more;
// - back buffers and the automatic depth buffer belong to the device: their count starts at
//   0 and they live as long as the device's swap chain;
// - a texture's level surfaces share the texture's count.

#include <cstdint>

#include "d3d9.h"
#include "soft_com_object.h"

class TSoftDevice;

// Who holds a child: the application (through AddRef and Release), the device (its swap
// chain), or the container it belongs to (a texture's levels).
enum TSoftOwnership : std::uint8_t { sowApplication, sowDevice, sowContainer };

class TSoftDeviceChild {
  public:
    TSoftDeviceChild(const TSoftDeviceChild&) = delete;
    TSoftDeviceChild& operator=(const TSoftDeviceChild&) = delete;

    ULONG AddPublic();
    ULONG ReleasePublic();
    void AddBind();
    void ReleaseBind();

    TSoftDevice& Device() const { return *Device_; }
    D3DPOOL Pool() const { return Pool_; }
    ULONG PublicCount() const { return PublicRefs_; }

  protected:
    // An Application child starts with one reference (the creator's); UsedBytes is what it
    // takes from the device's memory for D3DPOOL_DEFAULT resources.
    TSoftDeviceChild(TSoftDevice& Device, D3DPOOL Pool, TSoftOwnership Ownership,
                     TSoftDeviceChild* Container, UINT UsedBytes);
    virtual ~TSoftDeviceChild();

    DWORD Priority_ = 0;

  private:
    TSoftDevice* Device_;
    D3DPOOL Pool_;
    TSoftOwnership Ownership_;
    TSoftDeviceChild* Container_;
    UINT UsedBytes_;
    ULONG PublicRefs_ = 0;
    UINT BindRefs_ = 0;
};

// IUnknown and IDirect3DResource9 for a resource interface, on a TSoftDeviceChild.
template <class Interface>
class TSoftResource : public Interface, public TSoftDeviceChild {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppvObj) override {
        return SoftNoInterface(ppvObj);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddPublic(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleasePublic(); }

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE SetPriority(DWORD PriorityNew) override {
        const DWORD old = Priority_;
        Priority_ = PriorityNew;
        return old;
    }
    DWORD STDMETHODCALLTYPE GetPriority() override { return Priority_; }
    void STDMETHODCALLTYPE PreLoad() override {}
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return ResourceType_; }

  protected:
    TSoftResource(D3DRESOURCETYPE Type, TSoftDevice& Device, D3DPOOL Pool, TSoftOwnership Ownership,
                  TSoftDeviceChild* Container, UINT UsedBytes)
        : TSoftDeviceChild(Device, Pool, Ownership, Container, UsedBytes), ResourceType_(Type) {}

  private:
    D3DRESOURCETYPE ResourceType_;
};

// A device's hold on a bound resource.
template <class T>
class TSoftBinding {
  public:
    TSoftBinding() = default;
    ~TSoftBinding() { Set(nullptr); }
    TSoftBinding(const TSoftBinding&) = delete;
    TSoftBinding& operator=(const TSoftBinding&) = delete;

    void Set(T* Resource) {
        if (Resource != nullptr) {
            Resource->AddBind();
        }
        T* old = Bound_;
        Bound_ = Resource;
        if (old != nullptr) {
            old->ReleaseBind();
        }
    }
    T* Get() const { return Bound_; }

  private:
    T* Bound_ = nullptr;
};

IDirect3DDevice9* SoftDeviceInterface(TSoftDevice& Device);

template <class Interface>
HRESULT STDMETHODCALLTYPE TSoftResource<Interface>::GetDevice(IDirect3DDevice9** ppDevice) {
    if (ppDevice == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppDevice = SoftDeviceInterface(Device());
    (*ppDevice)->AddRef();
    return D3D_OK;
}

#pragma once
// IUnknown for the software objects: no interface identifiers are declared, so nothing can be
// asked for by one; references are counted and the last Release deletes the object.

#include "d3d9.h"

// What QueryInterface answers for every identifier.
inline HRESULT SoftNoInterface(void** ppvObj) {
    if (ppvObj == nullptr) {
        return E_POINTER;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

// A top-level object (the Direct3D object, a device): it starts with the one reference its
// creator hands out.
template <class Interface>
class TSoftComObject : public Interface {
  public:
    virtual ~TSoftComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppvObj) override {
        return SoftNoInterface(ppvObj);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References_; }
    // A Release too many answers 0 and touches nothing.
    ULONG STDMETHODCALLTYPE Release() override {
        if (References_ == 0) {
            return 0;
        }
        const ULONG left = --References_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  private:
    ULONG References_ = 1;
};

/*
 * Counts a child's application references and its bindings separately. The first public reference
 * marks the child in use on the device and takes a device reference, and dropping the last one
 * gives both back. A child with a container forwards both calls there, so a texture's levels share
 * its count. An application-owned child is deleted once neither count holds it.
 */
#include "soft_device_child.h"

#include "soft_device.h"

TSoftDeviceChild::TSoftDeviceChild(TSoftDevice& Device, D3DPOOL Pool, TSoftOwnership Ownership,
                                   TSoftDeviceChild* Container, UINT UsedBytes)
    : Device_(&Device),
      Pool_(Pool),
      Ownership_(Ownership),
      Container_(Container),
      UsedBytes_(UsedBytes) {
    Device_->TakeMemory(UsedBytes_);
    if (Ownership_ == sowApplication) {
        PublicRefs_ = 1;
        Device_->ChildInUse(*this, true);
        Device_->AddRef();
    }
}

TSoftDeviceChild::~TSoftDeviceChild() {
    Device_->GiveBackMemory(UsedBytes_);
}

ULONG TSoftDeviceChild::AddPublic() {
    if (Container_ != nullptr) {
        return Container_->AddPublic();
    }
    if (PublicRefs_++ == 0) {
        Device_->ChildInUse(*this, true);
        Device_->AddRef();
    }
    return PublicRefs_;
}

ULONG TSoftDeviceChild::ReleasePublic() {
    if (Container_ != nullptr) {
        return Container_->ReleasePublic();
    }
    if (PublicRefs_ == 0) {
        // One Release too many; the real runtime would corrupt itself, this one ignores it.
        return 0;
    }
    const ULONG left = --PublicRefs_;
    if (left == 0) {
        // Copied first, since delete this may follow and Device_ can no longer be read after it.
        TSoftDevice* device = Device_;
        device->ChildInUse(*this, false);
        if (Ownership_ == sowApplication && BindRefs_ == 0) {
            delete this;
        }
        // Last, as it may end the device, and with it anything still bound.
        device->Release();
    }
    return left;
}

void TSoftDeviceChild::AddBind() {
    ++BindRefs_;
}

void TSoftDeviceChild::ReleaseBind() {
    if (--BindRefs_ == 0 && PublicRefs_ == 0 && Ownership_ == sowApplication) {
        delete this;
    }
}

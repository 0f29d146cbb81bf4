#pragma once
// The resource registry: the list of objects that hold Direct3D resources of one device, each
// with four callbacks the device component runs when the device goes away, comes back, or is
// reset. Owned by the device component; one per component.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the resource registry needs of a registrant beyond its callbacks: the class name its
// log lines show, and a way to destroy it when the device component goes away first.

class IDGResourceOwner {
  public:
    virtual ~IDGResourceOwner() = default;

    // The name the log shows for the owner, e.g. "TDGTexture".
    virtual std::string ClassName() const = 0;

    // Ends the owner's life: it releases its device objects and unregisters from the registry,
    // as its destruction always does. Called only for an owner still registered when the
    // component is destroyed; the owner must not be used afterwards.
    virtual void DestroyOwner() = 0;

  protected:
    IDGResourceOwner() = default;
    IDGResourceOwner(const IDGResourceOwner&) = default;
    IDGResourceOwner& operator=(const IDGResourceOwner&) = default;
};

// A callback bound to an object. Empty means unassigned.
using TDGResourceProc = std::function<void()>;

// Binds a member function to the object it is called on: BindResourceProc(this,
// &TDGTexture::ReleaseTexture).
template <class TObject>
TDGResourceProc BindResourceProc(TObject* Object, void (TObject::*Method)()) {
    return [Object, Method] { (Object->*Method)(); };
}

struct TDGResourceDesc {
    std::int32_t ID = 0;
    std::string Name;  // free text given at registration, shown in log lines
    IDGResourceOwner* Owner = nullptr;
    TDGResourceProc OnRelease;      // release device objects: the device goes away
    TDGResourceProc OnRebuild;      // make them again on a newly created device
    TDGResourceProc OnBeforeReset;  // release what a device reset requires released
    TDGResourceProc OnAfterReset;   // make it again after the reset
};

class TDGResourceRegistry {
  public:
    TDGResourceRegistry() = default;
    // Entries still present are dropped without any callback.
    ~TDGResourceRegistry() = default;
    TDGResourceRegistry(const TDGResourceRegistry&) = delete;
    TDGResourceRegistry& operator=(const TDGResourceRegistry&) = delete;

    // Appends an entry and returns its ID: 0 for the first, never the same twice.
    std::int32_t RegisterResource(IDGResourceOwner& Owner, const std::string& Name,
                                  TDGResourceProc OnRelease, TDGResourceProc OnRebuild,
                                  TDGResourceProc OnBeforeReset, TDGResourceProc OnAfterReset);
    // Removes the entry with ID; an ID not in the list is reported (CheckResult, code 1).
    void UnregisterResource(std::int32_t ID);

    // The walks: each assigned callback, first entry to last.
    void ReleaseAllResources();
    void RebuildAllResources();
    // Around a device reset; these write no line of their own.
    void BeforeResetAllResources();
    void AfterResetAllResources();

    // The component's destruction: while entries remain, logs the first as not released and
    // destroys its owner, whose own unregistration removes it.
    void DestroyRegisteredOwners();

    // The entries in registration order.
    std::size_t Count() const { return Resources_.size(); }
    const TDGResourceDesc& Resource(std::size_t Index) const { return Resources_.at(Index)->Desc; }
    std::int32_t NextResourceID() const { return NextResourceID_; }

  private:
    struct TEntry {
        TDGResourceDesc Desc;
        // Taken at registration: the owner may be half destroyed when it unregisters.
        std::string OwnerClassName;
        // Set on removal, so a running walk skips an entry removed under it.
        bool Removed = false;
    };

    void Walk(TDGResourceProc TDGResourceDesc::*Callback);
    void RemoveAt(std::size_t Index);

    // Shared so that a walk keeps the entry whose callback it runs alive, even if the
    // callback removes it.
    std::vector<std::shared_ptr<TEntry>> Resources_;
    std::int32_t NextResourceID_ = 0;
    int RunningWalks_ = 0;
};

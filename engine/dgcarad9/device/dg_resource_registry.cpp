#include "dg_resource_registry.h"

#include <utility>

#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_resource_messages.h"

namespace {

// Counts a walk for as long as it runs, also when a callback throws.
class TWalkGuard {
  public:
    explicit TWalkGuard(int& Count) : Count_(Count) { ++Count_; }
    ~TWalkGuard() { --Count_; }
    TWalkGuard(const TWalkGuard&) = delete;
    TWalkGuard& operator=(const TWalkGuard&) = delete;

  private:
    int& Count_;
};

}  // namespace

std::int32_t TDGResourceRegistry::RegisterResource(IDGResourceOwner& Owner, const std::string& Name,
                                                   TDGResourceProc OnRelease,
                                                   TDGResourceProc OnRebuild,
                                                   TDGResourceProc OnBeforeReset,
                                                   TDGResourceProc OnAfterReset) {
    if (RunningWalks_ > 0) {
        // Forbidden, but harmless: a running walk works on its own copy of the list and does
        // not reach the new entry.
        ReportFailure(DGRegisterDuringWalkText.Cp932);
    }
    const std::int32_t ID = NextResourceID_;
    auto Entry = std::make_shared<TEntry>();
    Entry->OwnerClassName = Owner.ClassName();
    WriteDetailLog(DGFormat(DGRegisterResourceFormat.Cp932, Entry->OwnerClassName.c_str(),
                            static_cast<int>(ID), Name.c_str()));
    Entry->Desc = TDGResourceDesc{ID,
                                  Name,
                                  &Owner,
                                  std::move(OnRelease),
                                  std::move(OnRebuild),
                                  std::move(OnBeforeReset),
                                  std::move(OnAfterReset)};
    Resources_.push_back(std::move(Entry));
    ++NextResourceID_;
    return ID;
}

void TDGResourceRegistry::UnregisterResource(std::int32_t ID) {
    if (RunningWalks_ > 0) {
        // Forbidden, but done anyway: refusing would leave an entry whose owner is gone.
        ReportFailure(DGFormat(DGUnregisterDuringWalkFormat.Cp932, static_cast<int>(ID)));
    }
    for (std::size_t Index = 0; Index < Resources_.size(); ++Index) {
        const TEntry& Entry = *Resources_[Index];
        if (Entry.Desc.ID == ID) {
            WriteDetailLog(DGFormat(DGUnregisterResourceFormat.Cp932, Entry.OwnerClassName.c_str(),
                                    static_cast<int>(ID), Entry.Desc.Name.c_str()));
            RemoveAt(Index);
            return;
        }
    }
    ReportFailure(DGFormat(DGResourceNotInListFormat.Cp932, static_cast<int>(ID)));
}

void TDGResourceRegistry::ReleaseAllResources() {
    WriteDetailLog(DGReleaseAllResourcesText.Cp932);
    Walk(&TDGResourceDesc::OnRelease);
}

void TDGResourceRegistry::RebuildAllResources() {
    WriteDetailLog(DGRebuildAllResourcesText.Cp932);
    Walk(&TDGResourceDesc::OnRebuild);
}

void TDGResourceRegistry::BeforeResetAllResources() {
    Walk(&TDGResourceDesc::OnBeforeReset);
}

void TDGResourceRegistry::AfterResetAllResources() {
    Walk(&TDGResourceDesc::OnAfterReset);
}

void TDGResourceRegistry::DestroyRegisteredOwners() {
    while (!Resources_.empty()) {
        const std::shared_ptr<TEntry> First = Resources_.front();
        WriteDetailLog(DGFormat(DGResourceNotReleasedFormat.Cp932, static_cast<int>(First->Desc.ID),
                                First->Desc.Name.c_str()));
        First->Desc.Owner->DestroyOwner();
        if (!First->Removed) {
            // The owner broke its duty to unregister: drop the entry without a callback, or
            // this loop would never end.
            ReportFailure(DGFormat(DGResourceNotUnregisteredFormat.Cp932, First->OwnerClassName.c_str(),
                                    static_cast<int>(First->Desc.ID), First->Desc.Name.c_str()));
            for (std::size_t Index = 0; Index < Resources_.size(); ++Index) {
                if (Resources_[Index] == First) {
                    RemoveAt(Index);
                    break;
                }
            }
        }
    }
}

void TDGResourceRegistry::Walk(TDGResourceProc TDGResourceDesc::*Callback) {
    const TWalkGuard Guard(RunningWalks_);
    // A copy of the list, so a callback that registers or unregisters (reported, see above)
    // cannot disturb the iteration.
    const std::vector<std::shared_ptr<TEntry>> Snapshot = Resources_;
    for (const std::shared_ptr<TEntry>& Entry : Snapshot) {
        if (Entry->Removed) {
            continue;
        }
        // The snapshot keeps the entry, and so the running function, alive even if the
        // callback removes its own entry.
        if (const TDGResourceProc& Proc = Entry->Desc.*Callback) {
            Proc();
        }
    }
}

void TDGResourceRegistry::RemoveAt(std::size_t Index) {
    Resources_[Index]->Removed = true;
    Resources_.erase(Resources_.begin() + static_cast<std::ptrdiff_t>(Index));
}

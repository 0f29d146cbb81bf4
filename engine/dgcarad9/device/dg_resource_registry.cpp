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
    const std::int32_t id = NextResourceID_;
    auto entry = std::make_shared<TEntry>();
    entry->OwnerClassName = Owner.ClassName();
    WriteDetailLog(DGFormat(DGRegisterResourceFormat.Cp932, entry->OwnerClassName.c_str(),
                            static_cast<int>(id), Name.c_str()));
    entry->Desc = TDGResourceDesc{id,
                                  Name,
                                  &Owner,
                                  std::move(OnRelease),
                                  std::move(OnRebuild),
                                  std::move(OnBeforeReset),
                                  std::move(OnAfterReset)};
    Resources_.push_back(std::move(entry));
    ++NextResourceID_;
    return id;
}

void TDGResourceRegistry::UnregisterResource(std::int32_t ID) {
    if (RunningWalks_ > 0) {
        // Forbidden, but done anyway: refusing would leave an entry whose owner is gone.
        ReportFailure(DGFormat(DGUnregisterDuringWalkFormat.Cp932, static_cast<int>(ID)));
    }
    for (std::size_t index = 0; index < Resources_.size(); ++index) {
        const TEntry& entry = *Resources_[index];
        if (entry.Desc.ID == ID) {
            WriteDetailLog(DGFormat(DGUnregisterResourceFormat.Cp932, entry.OwnerClassName.c_str(),
                                    static_cast<int>(ID), entry.Desc.Name.c_str()));
            RemoveAt(index);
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
        const std::shared_ptr<TEntry> first = Resources_.front();
        WriteDetailLog(DGFormat(DGResourceNotReleasedFormat.Cp932, static_cast<int>(first->Desc.ID),
                                first->Desc.Name.c_str()));
        first->Desc.Owner->DestroyOwner();
        if (!first->Removed) {
            // The owner broke its duty to unregister: drop the entry without a callback, or
            // this loop would never end.
            ReportFailure(DGFormat(DGResourceNotUnregisteredFormat.Cp932,
                                   first->OwnerClassName.c_str(), static_cast<int>(first->Desc.ID),
                                   first->Desc.Name.c_str()));
            for (std::size_t index = 0; index < Resources_.size(); ++index) {
                if (Resources_[index] == first) {
                    RemoveAt(index);
                    break;
                }
            }
        }
    }
}

void TDGResourceRegistry::Walk(TDGResourceProc TDGResourceDesc::*Callback) {
    const TWalkGuard guard(RunningWalks_);
    // A copy of the list, so a callback that registers or unregisters (reported, see above)
    // cannot disturb the iteration.
    const std::vector<std::shared_ptr<TEntry>> snapshot = Resources_;
    for (const std::shared_ptr<TEntry>& entry : snapshot) {
        if (entry->Removed) {
            continue;
        }
        // The snapshot keeps the entry, and so the running function, alive even if the
        // callback removes its own entry.
        if (const TDGResourceProc& proc = entry->Desc.*Callback) {
            proc();
        }
    }
}

void TDGResourceRegistry::RemoveAt(std::size_t Index) {
    Resources_[Index]->Removed = true;
    Resources_.erase(Resources_.begin() + static_cast<std::ptrdiff_t>(Index));
}

/*
 * Keeps calls only while recording, and answers queries by scanning all kept calls in order.
 * OfKind copies each match, and LastRenderState lets each later SetRenderState of the state
 * overwrite the earlier one, so the last one wins.
 */
#include "soft_call_record.h"

#include <utility>

void TSoftCallRecord::Add(TSoftCall Call) {
    if (Recording_) {
        Calls_.push_back(std::move(Call));
    }
}

std::vector<TSoftCall> TSoftCallRecord::OfKind(TSoftCallKind Kind) const {
    std::vector<TSoftCall> result;
    for (const TSoftCall& call : Calls_) {
        if (call.Kind == Kind) {
            result.push_back(call);
        }
    }
    return result;
}

DWORD TSoftCallRecord::LastRenderState(D3DRENDERSTATETYPE State, DWORD Fallback) const {
    DWORD value = Fallback;
    for (const TSoftCall& call : Calls_) {
        if (call.Kind == sckSetRenderState && call.State == static_cast<DWORD>(State)) {
            value = call.Value;
        }
    }
    return value;
}

/*
 * Keeps one atomic counter per object kind, indexed by the enum. Each TSoftLiveObject raises its
 * kind's count when constructed and lowers it when destroyed, and SoftLiveObjects reads all six
 * counters into a snapshot.
 */
#include "soft_live_objects.h"

namespace {

std::atomic<long> LiveCounts[sokIndexBuffer + 1];

std::atomic<long>& CountOf(TSoftObjectKind Kind) {
    return LiveCounts[Kind];
}

}  // namespace

TSoftLiveObjectCounts SoftLiveObjects() {
    TSoftLiveObjectCounts counts;
    counts.Direct3D = CountOf(sokDirect3D);
    counts.Devices = CountOf(sokDevice);
    counts.Textures = CountOf(sokTexture);
    counts.Surfaces = CountOf(sokSurface);
    counts.VertexBuffers = CountOf(sokVertexBuffer);
    counts.IndexBuffers = CountOf(sokIndexBuffer);
    return counts;
}

TSoftLiveObject::TSoftLiveObject(TSoftObjectKind Kind) : Kind_(Kind) {
    ++CountOf(Kind_);
}

TSoftLiveObject::~TSoftLiveObject() {
    --CountOf(Kind_);
}

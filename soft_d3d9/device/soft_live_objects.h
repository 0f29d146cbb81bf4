#pragma once
// A count of the software device's objects that exist, by kind, to catch leaks: a test takes
// the count before, releases what it made, and expects the same count after.

#include <atomic>
#include <cstdint>

struct TSoftLiveObjectCounts {
    long Direct3D = 0;
    long Devices = 0;
    long Textures = 0;
    long Surfaces = 0;  // stand-alone surfaces; back buffers and levels belong to their owner
    long VertexBuffers = 0;
    long IndexBuffers = 0;

    long Total() const {
        return Direct3D + Devices + Textures + Surfaces + VertexBuffers + IndexBuffers;
    }
    friend bool operator==(const TSoftLiveObjectCounts&, const TSoftLiveObjectCounts&) = default;
};

// Process-wide, like the objects' heap.
TSoftLiveObjectCounts SoftLiveObjects();

enum TSoftObjectKind : std::uint8_t {
    sokDirect3D,
    sokDevice,
    sokTexture,
    sokSurface,
    sokVertexBuffer,
    sokIndexBuffer,
};

// Counted from construction to destruction of the object that holds it.
class TSoftLiveObject {
  public:
    explicit TSoftLiveObject(TSoftObjectKind Kind);
    ~TSoftLiveObject();
    TSoftLiveObject(const TSoftLiveObject&) = delete;
    TSoftLiveObject& operator=(const TSoftLiveObject&) = delete;

  private:
    TSoftObjectKind Kind_;
};

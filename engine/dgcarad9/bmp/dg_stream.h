#pragma once
// The stream the device layer reads pictures from: a BMP file, an archive entry in memory, a
// texture's own backup copy. Only what reading needs: bytes from a position on, and moving it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>

class TDGStream {
  public:
    virtual ~TDGStream() = default;

    // Copies up to Count bytes from the position on, moves past them and returns how many: fewer
    // than Count at the end of the stream. A failing medium throws.
    virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
    virtual std::uint64_t Position() const = 0;
    // Any position is allowed; beyond the end, reads return nothing.
    virtual void SetPosition(std::uint64_t Position) = 0;
};

// Any stream with Read(Buffer, Count), Position() and SetPosition(Position) (the archive
// reader's TMemoryStream, a file stream) seen as a TDGStream, without copying it.
template <class Stream>
class TDGStreamRef final : public TDGStream {
  public:
    explicit TDGStreamRef(Stream& Target) : Target_(Target) {}

    std::size_t Read(void* Buffer, std::size_t Count) override {
        return Target_.Read(Buffer, Count);
    }
    std::uint64_t Position() const override { return Target_.Position(); }
    void SetPosition(std::uint64_t Position) override {
        using TPosition = decltype(Target_.Position());
        // A position the stream cannot hold lies beyond its end either way.
        constexpr std::uint64_t Largest = std::numeric_limits<TPosition>::max();
        Target_.SetPosition(static_cast<TPosition>(Position < Largest ? Position : Largest));
    }

  private:
    Stream& Target_;
};

// The loaders' way to use a stream: a medium that throws and a stream that ends early both count
// as a failed step, so a caller never sees bytes that were not read.
inline bool ReadStreamWholly(TDGStream& Stream, void* Buffer, std::size_t Count) {
    try {
        return Stream.Read(Buffer, Count) == Count;
    } catch (const std::exception&) {
        return false;
    }
}

inline bool MoveStreamTo(TDGStream& Stream, std::uint64_t Position) {
    try {
        Stream.SetPosition(Position);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline bool SkipStream(TDGStream& Stream, std::uint64_t Count) {
    if (Count == 0) {
        return true;
    }
    try {
        Stream.SetPosition(Stream.Position() + Count);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline bool NoteStreamPosition(TDGStream& Stream, std::uint64_t& Position) {
    try {
        Position = Stream.Position();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the stream holds every byte before End: the byte at End - 1 can be read. The position
// is put back where it was. A medium that fails counts as not holding them.
inline bool StreamReaches(TDGStream& Stream, std::uint64_t End) {
    std::uint64_t position = 0;
    if (End == 0 || !NoteStreamPosition(Stream, position)) {
        return End == 0;
    }
    std::uint8_t last = 0;
    const bool reached = MoveStreamTo(Stream, End - 1) && ReadStreamWholly(Stream, &last, 1);
    return MoveStreamTo(Stream, position) && reached;
}

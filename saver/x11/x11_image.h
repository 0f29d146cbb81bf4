#pragma once
// A picture in the X server's pixel format on the client side: in memory the server shares
// (the MIT shared-memory extension) when it offers that to this client, else in ordinary memory
// sent over the connection. Both ways read a drawable's pixels into it and put it into a window.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <span>

#include "d3d9_api.h"
#include "memory_stream.h"
#include "x11_display.h"

class TX11Image {
  public:
    // Width x Height pixels of the screen's default visual and depth. Throws EPikoraFailure when
    // the visual is not true colour of 24 or 32 bits per pixel, or no image can be made.
    TX11Image(TX11Display& Connection, std::uint32_t Width, std::uint32_t Height);
    ~TX11Image();
    TX11Image(const TX11Image&) = delete;
    TX11Image& operator=(const TX11Image&) = delete;

    std::uint32_t Width() const { return Width_; }
    std::uint32_t Height() const { return Height_; }
    bool Shared() const { return Shared_; }

    // The pixels of Drawable from X, Y on. Throws EPikoraFailure when X refuses.
    void GetFrom(Drawable From, int X, int Y);
    // Into Window at 0,0, and waits until the server has taken the pixels (shared memory may be
    // written again only then).
    void PutInto(Window Into, GC Context);
    // Only Areas (each inside the picture) into Window at the same places, without waiting: the
    // server says when it has taken shared pixels, and writing into the picture waits for that
    // word first. The word is an event on the image's connection: a connection whose events
    // nobody else reads keeps it there for the next write, without waking a wait for input.
    void PutAreas(Window Into, GC Context, std::span<const RECT> Areas);

    // The picture as a 32-bit BMP file, bottom row first, every pixel opaque.
    void SaveBMP(TMemoryStream& S) const;
    // Row FileRow of that file (0 is the bottom row): Width() pixels of 4 bytes.
    void BMPRow(std::uint32_t FileRow, std::uint8_t* Bytes) const;
    // Row Y as opaque colours, Width() of them.
    void GetRow(std::uint32_t Y, D3DCOLOR* Colours) const;
    // Row Y from Count colours: bytes as X8R8G8B8 keeps them.
    void SetRow(std::uint32_t Y, const std::uint8_t* X8R8G8B8, std::uint32_t Count) {
        SetPixels(0, Y, X8R8G8B8, Count);
    }
    // Count pixels of row Y from column X on (all inside the picture), as SetRow sets them.
    void SetPixels(std::uint32_t X, std::uint32_t Y, const std::uint8_t* X8R8G8B8,
                   std::uint32_t Count);

  private:
    struct TChannel {
        unsigned long Mask = 0;
        int Shift = 0;  // of the mask's lowest bit
        int Bits = 0;
    };
    static TChannel ChannelOf(unsigned long Mask);
    static std::uint32_t Widen(std::uint32_t Value, int Bits);
    bool IsCompletion(const XEvent& Event) const;
    static Bool IsCompletionOf(Display* Connection, XEvent* Event, XPointer Image);
    // Until the server has taken the pixels of a put still under way.
    void WaitUntilTaken();

    TX11Display& Display_;
    std::uint32_t Width_;
    std::uint32_t Height_;
    XImage* Image_ = nullptr;
    XShmSegmentInfo Segment_{};
    bool Shared_ = false;
    int CompletionType_ = -1;  // the extension's completion event, with shared memory
    bool PutPending_ = false;
    // The common layout: 32 bits a pixel, blue in the lowest byte, red in the third: the bytes
    // of an X8R8G8B8 pixel, copied as they are.
    bool SameAsX8R8G8B8_ = false;
    TChannel Red_, Green_, Blue_;
};

/*
 * Holds one picture in the server's pixel format, in a shared-memory segment when the MIT-SHM
 * attach succeeds and in calloc'd memory otherwise, and moves it to and from the server and into a
 * BMP file. A shared put that asks for a completion leaves PutPending_ set, and GetFrom, SetPixels
 * and both puts first call WaitUntilTaken, which takes that completion event from the queue or
 * syncs. Colours cross as X8R8G8B8: copied byte for byte when SameAsX8R8G8B8_ holds, else through
 * each channel's mask, shift and width.
 */
#include "x11_image.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "dg_bmp_header.h"

namespace {

// Shared memory is offered only to clients on the server's machine; a remote display refuses
// the attach, which shows as an error of the request.
bool ShmUsable(TX11Display& Connection) {
    return XShmQueryExtension(Connection.Get()) == True;
}

}  // namespace

// Shift counts the zero bits below the mask and Bits the run of ones above them: 0xFF00 gives
// Shift 8 and Bits 8, and mask 0 gives 0 and 0.
TX11Image::TChannel TX11Image::ChannelOf(unsigned long Mask) {
    TChannel channel{Mask, 0, 0};
    while (Mask != 0 && (Mask & 1) == 0) {
        Mask >>= 1;
        ++channel.Shift;
    }
    while ((Mask & 1) != 0) {
        Mask >>= 1;
        ++channel.Bits;
    }
    return channel;
}

// Scales a Bits-wide channel value to 0..255. Wider channels keep their top 8 bits. A narrower
// value is repeated, so 5-bit 22 becomes 726 after two copies, then shifted right by 10 - 8 = 2 to
// give 181; 31 becomes 255.
std::uint32_t TX11Image::Widen(std::uint32_t Value, int Bits) {
    if (Bits == 0) {
        return 0;
    }
    if (Bits >= 8) {
        return Value >> (Bits - 8);
    }
    // Fewer bits stretched over 0 to 255: the top bits repeated below.
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += Bits) {
        wide = (wide << Bits) | Value;
    }
    return wide >> ((8 + Bits - 1) / Bits * Bits - 8);
}

TX11Image::TX11Image(TX11Display& Connection, std::uint32_t Width, std::uint32_t Height)
    : Display_(Connection), Width_(Width), Height_(Height) {
    Display* display = Connection.Get();
    Visual* visual = DefaultVisual(display, Connection.Screen());
    const int depth = DefaultDepth(display, Connection.Screen());
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32)) {
        throw EPikoraFailure(
            "the X screen has no usable visual (true colour of 24 or 32 bits "
            "is needed)");
    }
    Red_ = ChannelOf(visual->red_mask);
    Green_ = ChannelOf(visual->green_mask);
    Blue_ = ChannelOf(visual->blue_mask);

    if (ShmUsable(Connection)) {
        Image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &Segment_, Width, Height);
        if (Image_ != nullptr) {
            // The row stride comes from the image Xlib laid out, so the segment holds every row
            // with its padding.
            const std::size_t bytes = static_cast<std::size_t>(Image_->bytes_per_line) * Height;
            Segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* memory = Segment_.shmid >= 0 ? shmat(Segment_.shmid, nullptr, 0) : nullptr;
            // shmat reports failure as (void*)-1, not null.
            if (memory != nullptr && memory != reinterpret_cast<void*>(-1)) {
                // Every page made now, in one call, rather than a fault at a time as it is first
                // touched; a kernel without the call leaves them to the faults.
                madvise(memory, bytes, MADV_POPULATE_WRITE);
                Segment_.shmaddr = Image_->data = static_cast<char*>(memory);
                Segment_.readOnly = False;
                // Clears the errors counted before, so the Failed after the attach reports only
                // the attach.
                Connection.Failed();
                XShmAttach(display, &Segment_);
                Shared_ = !Connection.Failed();
            }
            if (Segment_.shmid >= 0) {
                // Gone once both sides have let go of it, however the program ends.
                shmctl(Segment_.shmid, IPC_RMID, nullptr);
            }
            if (!Shared_) {
                if (Segment_.shmaddr != nullptr) {
                    shmdt(Segment_.shmaddr);
                    Segment_.shmaddr = nullptr;
                }
                // Nulled before XDestroyImage, which would otherwise free the shared memory as
                // ordinary memory.
                Image_->data = nullptr;
                XDestroyImage(Image_);
                Image_ = nullptr;
            }
        }
    }
    // Also reached when shared memory is offered but the segment, its mapping or the attach fails.
    if (Image_ == nullptr) {
        Image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              Width, Height, 32, 0);
        if (Image_ == nullptr) {
            throw EPikoraFailure("cannot make an X image of the screen's size");
        }
        // Zeroed memory of bytes_per_line times Height, the size the layout XCreateImage chose
        // needs.
        Image_->data = static_cast<char*>(
            std::calloc(static_cast<std::size_t>(Image_->bytes_per_line), Height));
        if (Image_->data == nullptr) {
            XDestroyImage(Image_);
            throw EPikoraFailure("not enough memory for a picture of the screen");
        }
    }
    // The extension's completion events carry this type, and IsCompletion matches on it.
    if (Shared_) {
        CompletionType_ = XShmGetEventBase(display) + ShmCompletion;
    }
    SameAsX8R8G8B8_ = Image_->bits_per_pixel == 32 && Image_->byte_order == LSBFirst &&
                      visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                      visual->blue_mask == 0xFF;
}

// The server detaches first, and XSync waits for that before the client unmaps. The data is nulled
// so that XDestroyImage does not free shared memory.
TX11Image::~TX11Image() {
    if (Shared_) {
        XShmDetach(Display_.Get(), &Segment_);
        XSync(Display_.Get(), False);
        shmdt(Segment_.shmaddr);
        Image_->data = nullptr;
    }
    XDestroyImage(Image_);
}

// Waits first so the server has finished reading the picture for a put before new pixels overwrite
// it. The shared read fills the whole picture from X, Y on; the plain one copies Width_ x Height_
// pixels into the picture at 0,0.
void TX11Image::GetFrom(Drawable From, int X, int Y) {
    WaitUntilTaken();
    bool got = false;
    if (Shared_) {
        got = XShmGetImage(Display_.Get(), From, Image_, X, Y, AllPlanes) == True;
    } else {
        got = XGetSubImage(Display_.Get(), From, X, Y, Width_, Height_, AllPlanes, ZPixmap, Image_,
                           0, 0) != nullptr;
    }
    if (Display_.Failed() || !got) {
        throw EPikoraFailure("cannot read the screen's picture from X");
    }
}

// No completion event is asked for, so PutPending_ stays clear; the XSync alone makes the pixels
// safe to change.
void TX11Image::PutInto(Window Into, GC Context) {
    WaitUntilTaken();
    if (Shared_) {
        XShmPutImage(Display_.Get(), Into, Context, Image_, 0, 0, 0, 0, Width_, Height_, False);
    } else {
        XPutImage(Display_.Get(), Into, Context, Image_, 0, 0, 0, 0, Width_, Height_);
    }
    XSync(Display_.Get(), False);
}

void TX11Image::PutAreas(Window Into, GC Context, std::span<const RECT> Areas) {
    if (Areas.empty()) {
        return;
    }
    WaitUntilTaken();
    for (std::size_t i = 0; i < Areas.size(); ++i) {
        const RECT& area = Areas[i];
        const auto width = static_cast<unsigned>(area.right - area.left);
        const auto height = static_cast<unsigned>(area.bottom - area.top);
        const auto x = static_cast<int>(area.left);
        const auto y = static_cast<int>(area.top);
        if (Shared_) {
            // The server takes requests in order: word of the last put covers them all.
            const Bool last = i + 1 == Areas.size() ? True : False;
            XShmPutImage(Display_.Get(), Into, Context, Image_, x, y, x, y, width, height, last);
        } else {
            // Plain XPutImage sends the pixels with the request: nothing to wait for.
            XPutImage(Display_.Get(), Into, Context, Image_, x, y, x, y, width, height);
        }
    }
    // Only shared puts send a completion word. XFlush sends the requests without waiting for the
    // server.
    PutPending_ = Shared_;
    XFlush(Display_.Get());
}

// The segment is compared too, so a completion for another image on the same connection is not
// taken as this one's.
bool TX11Image::IsCompletion(const XEvent& Event) const {
    return Shared_ && Event.type == CompletionType_ &&
           reinterpret_cast<const XShmCompletionEvent&>(Event).shmseg == Segment_.shmseg;
}

// The predicate for XCheckIfEvent; Image carries the TX11Image pointer that WaitUntilTaken passes.
Bool TX11Image::IsCompletionOf(Display*, XEvent* Event, XPointer Image) {
    return reinterpret_cast<const TX11Image*>(Image)->IsCompletion(*Event) ? True : False;
}

void TX11Image::WaitUntilTaken() {
    if (!PutPending_) {
        return;
    }
    XEvent event;
    const auto takeWord = [&] {
        return XCheckIfEvent(Display_.Get(), &event, IsCompletionOf,
                             reinterpret_cast<XPointer>(this)) == True;
    };
    // A frame comes a slot after the last was put: the server's word has most likely come by
    // now, and is read without a wait.
    if (!takeWord()) {
        // Once the server has answered, every put before has been carried out; a put it
        // refused (the window gone) sends no word at all, so the word is not waited for, only
        // taken away.
        XSync(Display_.Get(), False);
        while (takeWord()) {
        }
    }
    // Either way the server has finished every earlier put, so the picture may be written.
    PutPending_ = false;
}

// A 32-bit row of Width_ * 4 bytes is already a multiple of four, so no row padding is written.
// ReserveAhead sizes the stream for all the pixel data at once.
void TX11Image::SaveBMP(TMemoryStream& S) const {
    WriteBMP32Header(S, Width_, Height_);
    const std::size_t rowBytes = std::size_t{Width_} * 4;
    ReserveAhead(S, rowBytes * Height_);
    std::vector<std::uint8_t> bytes(rowBytes);
    for (std::uint32_t row = 0; row < Height_; ++row) {
        BMPRow(row, bytes.data());
        S.Write(bytes.data(), rowBytes);
    }
}

void TX11Image::BMPRow(std::uint32_t FileRow, std::uint8_t* Bytes) const {
    // BMP rows run bottom up: with Height_ 1080, file row 0 is picture row 1079.
    const std::uint32_t y = Height_ - 1 - FileRow;
    if (SameAsX8R8G8B8_) {
        // The server's bytes are the file's but for the alpha: one pass, made opaque.
        const auto* from = reinterpret_cast<const std::uint8_t*>(
            Image_->data + static_cast<std::ptrdiff_t>(y) * Image_->bytes_per_line);
        for (std::size_t at = 0; at < std::size_t{Width_} * 4; at += 4) {
            WriteLittle32(Bytes + at, ReadLittle32(from + at) | 0xFF000000u);
        }
        return;
    }
    // Other layouts go through GetRow's conversion of each channel, and are then written out
    // little-endian.
    std::vector<D3DCOLOR> colours(Width_);
    GetRow(y, colours.data());
    for (std::uint32_t x = 0; x < Width_; ++x) {
        WriteLittle32(Bytes + std::size_t{x} * 4, colours[x]);
    }
}

void TX11Image::GetRow(std::uint32_t Y, D3DCOLOR* Colours) const {
    if (SameAsX8R8G8B8_) {
        const char* row = Image_->data + static_cast<std::ptrdiff_t>(Y) * Image_->bytes_per_line;
        std::memcpy(Colours, row, std::size_t{Width_} * 4);
        for (std::uint32_t x = 0; x < Width_; ++x) {
            Colours[x] |= 0xFF000000u;
        }
        return;
    }
    for (std::uint32_t x = 0; x < Width_; ++x) {
        const unsigned long pixel = XGetPixel(Image_, static_cast<int>(x), static_cast<int>(Y));
        const auto channel = [pixel](const TChannel& C) {
            return Widen(static_cast<std::uint32_t>((pixel & C.Mask) >> C.Shift), C.Bits);
        };
        // The channels are widened to 8 bits and packed as opaque A8R8G8B8.
        Colours[x] = 0xFF000000u | channel(Red_) << 16 | channel(Green_) << 8 | channel(Blue_);
    }
}

void TX11Image::SetPixels(std::uint32_t X, std::uint32_t Y, const std::uint8_t* X8R8G8B8,
                          std::uint32_t Count) {
    // Waits so that a shared put the server has not yet taken does not see pixels changed under
    // it.
    WaitUntilTaken();
    char* row = Image_->data + static_cast<std::ptrdiff_t>(Y) * Image_->bytes_per_line;
    if (SameAsX8R8G8B8_) {
        std::memcpy(row + std::size_t{X} * 4, X8R8G8B8, std::size_t{Count} * 4);
        return;
    }
    // Keeps the top Bits of each 8-bit colour and moves them into the channel's place. For
    // example, 181 in a 5-bit channel is 181 >> 3 = 22, the value Widen turns back into 181.
    const auto narrow = [](std::uint32_t Value, const TChannel& C) {
        return (static_cast<unsigned long>(Value >> (8 - (C.Bits < 8 ? C.Bits : 8))) << C.Shift) &
               C.Mask;
    };
    for (std::uint32_t x = 0; x < Count; ++x) {
        const std::uint8_t* p = X8R8G8B8 + std::size_t{x} * 4;
        XPutPixel(Image_, static_cast<int>(X + x), static_cast<int>(Y),
                  narrow(p[2], Red_) | narrow(p[1], Green_) | narrow(p[0], Blue_));
    }
}

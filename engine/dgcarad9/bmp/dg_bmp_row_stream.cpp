/*
 * Serves a generated 32-bit BMP as a stream. The header bytes come from a memory stream written
 * once at construction, and the pixel bytes come from the row callback only when they are read.
 * Reads stop at Size_. A read spanning a whole row has the callback write straight into the
 * caller's buffer. Partial reads go through the cached Part_ row, so several small reads of one
 * row call the callback once.
 */
#include "dg_bmp_row_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dg_bmp_header.h"

TDGBMPRowStream::TDGBMPRowStream(std::uint32_t Width, std::uint32_t Height, TRowFunc Row)
    : RowBytes_(std::uint64_t{Width} * 4), Row_(std::move(Row)) {
    WriteBMP32Header(Header_, Width, Height);
    // For a 2 x 3 picture: 54 header bytes plus 3 rows of 8, 78 bytes.
    Size_ = Header_.Size() + RowBytes_ * Height;
}

std::size_t TDGBMPRowStream::Read(void* Buffer, std::size_t Count) {
    auto* out = static_cast<std::uint8_t*>(Buffer);
    std::size_t done = 0;
    while (done < Count && Position_ < Size_) {
        std::size_t step = 0;
        if (Position_ < Header_.Size()) {
            step = static_cast<std::size_t>(
                std::min<std::uint64_t>(Count - done, Header_.Size() - Position_));
            std::memcpy(out + done, Header_.Data() + Position_, step);
        } else {
            // Past the header the rows follow one another, so RowBytes_ is not 0 here.
            const std::uint64_t pixel = Position_ - Header_.Size();
            const std::uint64_t row = pixel / RowBytes_;
            const std::uint64_t offset = pixel % RowBytes_;
            step =
                static_cast<std::size_t>(std::min<std::uint64_t>(Count - done, RowBytes_ - offset));
            // This holds only when the read starts at a row's first byte and asks for at least the
            // rest of it.
            if (step == RowBytes_) {
                // A whole row goes straight where it is asked for.
                Row_(static_cast<std::uint32_t>(row), out + done);
            } else {
                // PartRow_ starts at UINT64_MAX, above any row a uint32 height allows, so the
                // first partial read always fills Part_.
                if (row != PartRow_) {
                    Part_.resize(static_cast<std::size_t>(RowBytes_));
                    Row_(static_cast<std::uint32_t>(row), Part_.data());
                    PartRow_ = row;
                }
                std::memcpy(out + done, Part_.data() + offset, step);
            }
        }
        done += step;
        Position_ += step;
    }
    return done;
}

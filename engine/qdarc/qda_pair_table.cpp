#include "qda_pair_table.h"

#include <numeric>

#include "qda_error.h"
#include "qda_format.h"
#include "qda_messages.h"

namespace {

class TBlockReader {
  public:
    TBlockReader(std::span<const std::uint8_t> Packed, std::size_t& Position)
        : Packed_(Packed), Position_(Position) {}

    std::uint8_t Byte() {
        Need(1);
        return Packed_[Position_++];
    }

    std::span<const std::uint8_t> Bytes(std::size_t Count) {
        Need(Count);
        const std::span<const std::uint8_t> bytes = Packed_.subspan(Position_, Count);
        Position_ += Count;
        return bytes;
    }

  private:
    void Need(std::size_t Count) const {
        if (Count > Packed_.size() - Position_) {
            throw EQDAError(QDADamagedMessage(qdTruncated));
        }
    }

    std::span<const std::uint8_t> Packed_;
    std::size_t& Position_;
};

// The table is coded as runs: a count byte n above 127 skips n - 127 values (they stand for
// themselves) and then reads one entry; n up to 127 reads n + 1 entries. An entry for value c
// is L, and R too when L differs from c. The table ends when c reaches 256 after a skip or a
// run; a skip or a run that would take c further is damage, not something to read past.
void ReadPairTable(TBlockReader& Reader, TQDAPairTable& Table) {
    unsigned value = 0;
    for (;;) {
        unsigned entries = Reader.Byte();
        if (entries > 127) {
            value += entries - 127;
            if (value > 256) {
                throw EQDAError(QDADamagedMessage(qdTablePastEnd));
            }
            if (value == 256) {
                return;
            }
            entries = 0;
        }
        if (value + entries + 1 > 256) {
            throw EQDAError(QDADamagedMessage(qdTablePastEnd));
        }
        for (unsigned i = 0; i <= entries; ++i, ++value) {
            const std::uint8_t left = Reader.Byte();
            Table.Left[value] = left;
            if (left != value) {
                Table.Right[value] = Reader.Byte();
            }
        }
        if (value == 256) {
            return;
        }
    }
}

}  // namespace

TQDAPairTable::TQDAPairTable() {
    std::iota(Left.begin(), Left.end(), std::uint8_t{0});
    std::iota(Right.begin(), Right.end(), std::uint8_t{0});
}

TQDABlock QDAReadBlock(std::span<const std::uint8_t> Packed, std::size_t& Position) {
    TBlockReader reader(Packed, Position);
    TQDABlock block;
    ReadPairTable(reader, block.Table);
    const std::span<const std::uint8_t> count = reader.Bytes(4);
    // Read unsigned: a "negative" count is more bytes than any packed data holds.
    const auto coded = static_cast<std::uint32_t>(ReadLittleInt32(count.data()));
    block.Coded = reader.Bytes(coded);
    return block;
}

#include "qda_bpe_encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "qda_format.h"

namespace {

// A pair costs two table bytes and sometimes a count byte; each replacement saves one byte.
constexpr unsigned MinimumUses = 4;

unsigned PairIndex(unsigned Left, unsigned Right) {
    return Left << 8 | Right;
}

class TBlockEncoder {
  public:
    explicit TBlockEncoder(std::span<const std::uint8_t> Block)
        : Sequence_(Block.begin(), Block.end()), Counts_(65536) {
        std::array<bool, 256> present{};
        for (const std::uint8_t value : Block) {
            present[value] = true;
        }
        for (unsigned value = 0; value < 256; ++value) {
            Left_[value] = Right_[value] = static_cast<std::uint8_t>(value);
            if (!present[value]) {
                Free_.push_back(static_cast<std::uint8_t>(value));
            }
        }
        // Counts of adjacent pairs, overlapping ones included; at most 65535 of them.
        for (std::size_t i = 1; i < Sequence_.size(); ++i) {
            ++Counts_[PairIndex(Sequence_[i - 1], Sequence_[i])];
        }
        for (unsigned pair = 0; pair < Counts_.size(); ++pair) {
            Watch(pair);
        }
    }

    void Encode() {
        for (const std::uint8_t code : Free_) {
            const unsigned pair = MostFrequentPair();
            if (Counts_[pair] < MinimumUses) {
                return;
            }
            Replace(pair >> 8, pair & 0xFF, code);
            Left_[code] = static_cast<std::uint8_t>(pair >> 8);
            Right_[code] = static_cast<std::uint8_t>(pair & 0xFF);
            IsPair_[code] = true;
        }
    }

    void Write(std::vector<std::uint8_t>& Packed) const {
        WriteTable(Packed);
        std::uint8_t count[4];
        WriteLittleInt32(count, static_cast<std::int32_t>(Sequence_.size()));
        Packed.insert(Packed.end(), count, count + 4);
        Packed.insert(Packed.end(), Sequence_.begin(), Sequence_.end());
    }

  private:
    // Only pairs used MinimumUses times can be chosen, and a count only ever reaches that by
    // a replacement adding to it, so the search looks at the pairs seen there, not at all
    // 65536.
    void Watch(unsigned Pair) {
        if (Counts_[Pair] >= MinimumUses && !Watched_[Pair]) {
            Watched_[Pair] = true;
            Candidates_.push_back(static_cast<std::uint16_t>(Pair));
        }
    }

    // The most used pair, the lowest first among equals; pairs that dropped below
    // MinimumUses leave the candidates.
    unsigned MostFrequentPair() {
        unsigned best = 0;
        std::size_t kept = 0;
        for (const std::uint16_t pair : Candidates_) {
            if (Counts_[pair] < MinimumUses) {
                Watched_[pair] = false;
                continue;
            }
            Candidates_[kept++] = pair;
            if (Counts_[pair] > Counts_[best] || (Counts_[pair] == Counts_[best] && pair < best)) {
                best = pair;
            }
        }
        Candidates_.resize(kept);
        return best;
    }

    // Left to right, without overlaps; the counts follow each replacement exactly: the pairs
    // with the neighbours on both sides are exchanged for pairs with the new code.
    void Replace(unsigned A, unsigned B, std::uint8_t Code) {
        std::uint8_t* sequence = Sequence_.data();
        const std::size_t size = Sequence_.size();
        std::size_t kept = 0;
        std::size_t at = 0;
        while (at < size) {
            if (at + 1 < size && sequence[at] == A && sequence[at + 1] == B) {
                if (kept > 0) {
                    const unsigned before = sequence[kept - 1];
                    --Counts_[PairIndex(before, A)];
                    ++Counts_[PairIndex(before, Code)];
                    Watch(PairIndex(before, Code));
                }
                if (at + 2 < size) {
                    const unsigned after = sequence[at + 2];
                    --Counts_[PairIndex(B, after)];
                    ++Counts_[PairIndex(Code, after)];
                    Watch(PairIndex(Code, after));
                }
                --Counts_[PairIndex(A, B)];
                sequence[kept++] = Code;
                at += 2;
            } else {
                sequence[kept++] = sequence[at++];
            }
        }
        Sequence_.resize(kept);
    }

    void WriteEntry(std::vector<std::uint8_t>& Packed, unsigned Value) const {
        Packed.push_back(Left_[Value]);
        if (IsPair_[Value]) {
            Packed.push_back(Right_[Value]);
        }
    }

    // Values that stand for themselves are skipped (a count byte of 127 + up to 128, which
    // also brings the one entry after the skip); pairs go in runs of up to 128 entries.
    void WriteTable(std::vector<std::uint8_t>& Packed) const {
        unsigned value = 0;
        while (value < 256) {
            unsigned same = 0;
            while (value + same < 256 && same < 128 && !IsPair_[value + same]) {
                ++same;
            }
            if (same > 0) {
                Packed.push_back(static_cast<std::uint8_t>(127 + same));
                value += same;
                if (value < 256) {
                    WriteEntry(Packed, value++);
                }
                continue;
            }
            unsigned pairs = 0;
            while (value + pairs < 256 && pairs < 128 && IsPair_[value + pairs]) {
                ++pairs;
            }
            Packed.push_back(static_cast<std::uint8_t>(pairs - 1));
            for (unsigned i = 0; i < pairs; ++i) {
                WriteEntry(Packed, value++);
            }
        }
    }

    std::vector<std::uint8_t> Sequence_;
    std::vector<std::uint16_t> Counts_;
    std::vector<bool> Watched_ = std::vector<bool>(65536);
    std::vector<std::uint16_t> Candidates_;
    std::vector<std::uint8_t> Free_;
    std::array<std::uint8_t, 256> Left_{};
    std::array<std::uint8_t, 256> Right_{};
    std::array<bool, 256> IsPair_{};
};

// The block starting at Data[Start]: up to PackedBlockInput bytes, fewer when the next byte
// would be the first of one value too many.
std::size_t BlockLength(std::span<const std::uint8_t> Data, std::size_t Start) {
    std::array<bool, 256> seen{};
    unsigned distinct = 0;
    const std::size_t end = std::min(Data.size(), Start + PackedBlockInput);
    std::size_t at = Start;
    for (; at < end; ++at) {
        if (!seen[Data[at]]) {
            if (distinct == PackedBlockValues) {
                break;
            }
            seen[Data[at]] = true;
            ++distinct;
        }
    }
    return at - Start;
}

}  // namespace

std::vector<std::uint8_t> QDAPackBytes(std::span<const std::uint8_t> Data) {
    std::vector<std::uint8_t> packed;
    std::size_t start = 0;
    while (start < Data.size()) {
        const std::size_t length = BlockLength(Data, start);
        TBlockEncoder block(Data.subspan(start, length));
        block.Encode();
        block.Write(packed);
        start += length;
    }
    return packed;
}

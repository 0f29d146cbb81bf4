#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "qda_error.h"
#include "qda_expand.h"
#include "qda_messages.h"
#include "qda_test_bytes.h"

namespace {

std::vector<std::uint8_t> Expanded(const std::vector<std::uint8_t>& Packed, std::int32_t Size) {
    const TMemoryStream stream = QDAExpand(Packed, Size);
    EXPECT_EQ(stream.Position(), 0u);
    return std::vector<std::uint8_t>(stream.Bytes().begin(), stream.Bytes().end());
}

struct TKnownBlocks {
    const char* Name;
    std::vector<std::uint8_t> Packed;
    std::string Expected;
};

// A table with no pairs ("abc"), then one where 80 stands for 61 62.
std::vector<std::uint8_t> PlainBlock() {
    return Bytes({0xFE, 0x7F, 0xFE, 0xFF, 0x03, 0, 0, 0, 0x61, 0x62, 0x63});
}
std::vector<std::uint8_t> PairBlock() {
    return Bytes({0xFE, 0x7F, 0x00, 0x61, 0x62, 0xFE, 0x02, 0, 0, 0, 0x80, 0x80});
}

TEST(QDAExpand, ExpandsKnownBlocks) {
    const std::vector<TKnownBlocks> cases = {
        {"table without pairs", PlainBlock(), "abc"},
        {"one pair", PairBlock(), "abab"},
        {"two blocks", Concat(PairBlock(), PlainBlock()), "abababc"},
        // The second block's table is fresh: 80 stands for itself again.
        {"no carry-over", Concat(PairBlock(), Bytes({0xFE, 0x7F, 0xFE, 0xFF, 1, 0, 0, 0, 0x80})),
         "abab\x80"},
        {"zero-count block", Concat(Bytes({0xFE, 0x7F, 0xFE, 0xFF, 0, 0, 0, 0}), PlainBlock()),
         "abc"},
        // 80 = ab, 81 = 80 c = abc, 82 = c 81 = cabc: left and right halves that are pairs.
        {"nested pairs",
         Bytes(
             {0xFE, 0x7F, 0x02, 0x61, 0x62, 0x80, 0x63, 0x63, 0x81, 0xFC, 2, 0, 0, 0, 0x82, 0x81}),
         "cabcabc"},
        {"no blocks", {}, ""},
    };
    for (const TKnownBlocks& known : cases) {
        SCOPED_TRACE(known.Name);
        EXPECT_EQ(Expanded(known.Packed, static_cast<std::int32_t>(known.Expected.size())),
                  Bytes(known.Expected));
    }
}

// Skip 128 values, one entry (80, itself), then a run of 127 entries that ends exactly at 255.
TEST(QDAExpand, TableMayEndExactlyAfterARun) {
    std::vector<std::uint8_t> packed = Bytes({0xFF, 0x80, 0x7E});
    for (int value = 129; value < 256; ++value) {
        packed.push_back(static_cast<std::uint8_t>(value));
    }
    packed.insert(packed.end(), {1, 0, 0, 0, 0x41});
    EXPECT_EQ(Expanded(packed, 1), Bytes("A"));
}

struct TDamagedBlocks {
    const char* Name;
    std::vector<std::uint8_t> Packed;
    std::int32_t Size;
    TQDADamage Damage;
};

// 81 and 83 refer to each other through their left halves; 80 = 82 81 writes "ab" first.
std::vector<std::uint8_t> WritesThenOverflows() {
    return Bytes(
        {0xFE, 0x7F, 0x03, 0x82, 0x81, 0x83, 0x61, 0x61, 0x62, 0x81, 0x62, 0xFB, 1, 0, 0, 0, 0x80});
}

TEST(QDAExpand, RejectsDamagedBlocks) {
    const std::vector<TDamagedBlocks> cases = {
        {"skip past 255", Bytes({0xFF, 0x80, 0xFF}), 0, qdTablePastEnd},
        {"run past 255", Bytes({0xFF, 0x80, 0x7F}), 0, qdTablePastEnd},
        {"table cut short", Bytes({0xFE, 0x7F, 0x00, 0x61}), 0, qdTruncated},
        {"count cut short", Bytes({0xFE, 0x7F, 0xFE, 0xFF, 3, 0}), 3, qdTruncated},
        {"coded bytes cut short", Bytes({0xFE, 0x7F, 0xFE, 0xFF, 3, 0, 0, 0, 0x61, 0x62}), 3,
         qdTruncated},
        {"negative count", Bytes({0xFE, 0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x61}), 1,
         qdTruncated},
        // 80 = 81 a, 81 = 80 b: every step pushes and nothing is written.
        {"loop through left halves",
         Bytes({0xFE, 0x7F, 0x01, 0x81, 0x61, 0x80, 0x62, 0xFD, 1, 0, 0, 0, 0x80}), 100,
         qdStackOverflow},
        // 80 = a 80: the stack never grows, the writing never ends.
        {"loop through right halves", Bytes({0xFE, 0x7F, 0x00, 0x61, 0x80, 0xFE, 1, 0, 0, 0, 0x80}),
         100, qdTooLong},
        // What comes first decides: the full result, or the 257th pending byte.
        {"overflow after room runs out", WritesThenOverflows(), 1, qdTooLong},
        {"overflow while room is left", WritesThenOverflows(), 2, qdStackOverflow},
        {"more than Size", PlainBlock(), 2, qdTooLong},
        {"fewer than Size", PlainBlock(), 4, qdTooShort},
        {"nothing for Size", {}, 1, qdTooShort},
        {"negative Size", PlainBlock(), -3, qdEntryNegative},
    };
    for (const TDamagedBlocks& damaged : cases) {
        SCOPED_TRACE(damaged.Name);
        ExpectQDAError([&] { QDAExpand(damaged.Packed, damaged.Size); },
                       QDADamagedMessage(damaged.Damage));
    }
}

// 80 = 00 00, 81 = 80 80, ... 8F = 8E 8E: 8F stands for 65536 zero bytes; 64 of them make
// 4 MiB from 84 packed bytes, far past what the reader allocates without counting first.
std::vector<std::uint8_t> DoublingBlock(int Coded) {
    std::vector<std::uint8_t> packed = Bytes({0xFE, 0x7F, 0x0F, 0x00, 0x00});
    for (int value = 0x81; value <= 0x8F; ++value) {
        packed.push_back(static_cast<std::uint8_t>(value - 1));
        packed.push_back(static_cast<std::uint8_t>(value - 1));
    }
    packed.push_back(0x7F + 0x70);
    packed.insert(packed.end(), {static_cast<std::uint8_t>(Coded), 0, 0, 0});
    packed.insert(packed.end(), static_cast<std::size_t>(Coded), 0x8F);
    return packed;
}

TEST(QDAExpand, LargeSizesAreCountedBeforeTheyAreAllocated) {
    const std::vector<std::uint8_t> packed = DoublingBlock(64);
    constexpr std::int32_t Size = 64 * 65536;
    ASSERT_GT(static_cast<std::size_t>(Size), QDADirectExpansionLimit(packed.size()));

    const TMemoryStream stream = QDAExpand(packed, Size);
    ASSERT_EQ(stream.Size(), static_cast<std::size_t>(Size));
    EXPECT_EQ(std::count(stream.Bytes().begin(), stream.Bytes().end(), 0), Size);

    const std::string tooShort = QDADamagedMessage(qdTooShort);
    ExpectQDAError([&] { QDAExpand(packed, Size + 1); }, tooShort);
    ExpectQDAError([&] { QDAExpand(packed, Size - 1); }, QDADamagedMessage(qdTooLong));
    ExpectQDAError([&] { QDAExpand(packed, std::numeric_limits<std::int32_t>::max()); }, tooShort);
}

// The expansion as described: one pending stack of 256 bytes, one byte at a time. The test's
// own tables are given as arrays, so this shares no code with the reader.
struct TTestBlock {
    std::array<int, 256> Left;  // Left[v] == v: v stands for itself
    std::array<int, 256> Right;
    std::vector<std::uint8_t> Coded;
};

struct TOutcome {
    std::vector<std::uint8_t> Bytes;
    std::optional<TQDADamage> Damage;
};

TOutcome StackExpansion(const std::vector<TTestBlock>& Blocks, std::size_t Size) {
    TOutcome outcome;
    for (const TTestBlock& block : Blocks) {
        for (const std::uint8_t coded : block.Coded) {
            std::vector<int> stack{coded};
            while (!stack.empty()) {
                const int value = stack.back();
                stack.pop_back();
                if (block.Left[value] == value) {
                    if (outcome.Bytes.size() == Size) {
                        outcome.Damage = qdTooLong;
                        return outcome;
                    }
                    outcome.Bytes.push_back(static_cast<std::uint8_t>(value));
                } else if (stack.size() + 2 > 256) {
                    outcome.Damage = qdStackOverflow;
                    return outcome;
                } else {
                    stack.push_back(block.Right[value]);
                    stack.push_back(block.Left[value]);
                }
            }
        }
    }
    if (outcome.Bytes.size() != Size) {
        outcome.Damage = qdTooShort;
    }
    return outcome;
}

// Every entry written out in two runs of 128.
std::vector<std::uint8_t> PackBlocks(const std::vector<TTestBlock>& Blocks) {
    std::vector<std::uint8_t> packed;
    for (const TTestBlock& block : Blocks) {
        for (int value = 0; value < 256; ++value) {
            if (value % 128 == 0) {
                packed.push_back(127);
            }
            packed.push_back(static_cast<std::uint8_t>(block.Left[value]));
            if (block.Left[value] != value) {
                packed.push_back(static_cast<std::uint8_t>(block.Right[value]));
            }
        }
        const auto count = static_cast<std::uint32_t>(block.Coded.size());
        for (int i = 0; i < 4; ++i) {
            packed.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
        }
        packed.insert(packed.end(), block.Coded.begin(), block.Coded.end());
    }
    return packed;
}

// Pairs mostly built from values defined before them (so they end, some of them long), now
// and then from any value (so loops through left and right halves turn up too).
TTestBlock RandomBlock(std::mt19937& Random) {
    TTestBlock block;
    for (int value = 0; value < 256; ++value) {
        block.Left[value] = block.Right[value] = value;
    }
    std::vector<int> order(256);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), Random);
    const int pairs = std::uniform_int_distribution<int>(0, 60)(Random);
    const int leaves = 256 - pairs;
    std::uniform_int_distribution<int> anyValue(0, 255);
    std::bernoulli_distribution wild(0.03);
    for (int i = leaves; i < 256; ++i) {
        std::uniform_int_distribution<int> earlier(std::max(0, i - 40), i - 1);
        const int value = order[i];
        do {
            block.Left[value] = wild(Random) ? anyValue(Random) : order[earlier(Random)];
        } while (block.Left[value] == value);
        block.Right[value] = wild(Random) ? anyValue(Random) : order[earlier(Random)];
    }
    const int coded = std::uniform_int_distribution<int>(0, 40)(Random);
    std::bernoulli_distribution pairFirst(0.7);
    for (int i = 0; i < coded; ++i) {
        const int index = pairFirst(Random) && pairs > 0
                              ? std::uniform_int_distribution<int>(leaves, 255)(Random)
                              : anyValue(Random);
        block.Coded.push_back(static_cast<std::uint8_t>(order[index]));
    }
    return block;
}

void ExpectSameOutcome(const std::vector<std::uint8_t>& Packed, const TOutcome& Expected,
                       std::int32_t Size) {
    if (!Expected.Damage) {
        EXPECT_NO_THROW(QDACheckExpandedSize(Packed, static_cast<std::uint64_t>(Size)));
        EXPECT_EQ(Expanded(Packed, Size), Expected.Bytes);
        return;
    }
    const std::string message = QDADamagedMessage(*Expected.Damage);
    ExpectQDAError([&] { QDAExpand(Packed, Size); }, message);
    ExpectQDAError([&] { QDACheckExpandedSize(Packed, static_cast<std::uint64_t>(Size)); },
                   message);
}

// Both passes, on random tables, against the stack expansion: the same bytes when it ends with
// Size bytes, the same error otherwise, whatever Size is next to the true length.
TEST(QDAExpand, AgreesWithTheStackExpansion) {
    constexpr std::size_t Probe = 1 << 16;
    std::mt19937 random(7);
    int ended = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<TTestBlock> blocks(std::uniform_int_distribution<int>(1, 3)(random));
        for (TTestBlock& block : blocks) {
            block = RandomBlock(random);
        }
        const std::vector<std::uint8_t> packed = PackBlocks(blocks);
        const TOutcome natural = StackExpansion(blocks, Probe);
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::size_t> sizes = {0, 1, 17, Probe};
        if (natural.Damage == qdTooShort) {
            ++ended;
            const std::size_t length = natural.Bytes.size();
            sizes = {length, length + 1, length / 2};
            if (length > 0) {
                sizes.push_back(length - 1);
            }
        }
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(testing::Message() << "size " << size);
            ExpectSameOutcome(packed, StackExpansion(blocks, size),
                              static_cast<std::int32_t>(size));
        }
    }
    EXPECT_GT(ended, 500);  // the ending tables, the ones that must come out byte for byte
}

TTestBlock IdentityBlock() {
    TTestBlock block;
    for (int value = 0; value < 256; ++value) {
        block.Left[value] = block.Right[value] = value;
    }
    return block;
}

// The stack holds 256 pending bytes, not 255 and not 257.
TEST(QDAExpand, PendingStackHoldsExactly256Bytes) {
    // v = (v - 1, 0) for v = 1 to 255: expanding 255 holds 256 pending bytes at its deepest.
    TTestBlock chain = IdentityBlock();
    for (int value = 1; value < 256; ++value) {
        chain.Left[value] = value - 1;
        chain.Right[value] = 0;
    }
    chain.Coded = {255};
    EXPECT_EQ(Expanded(PackBlocks({chain}), 256), std::vector<std::uint8_t>(256, 0));

    // 80 = (81, a), 81 = (b, 80): each round writes one b and leaves one more a pending, so
    // the overflow comes after a known number of bytes; one byte less room, and the result is
    // full first.
    TTestBlock growing = IdentityBlock();
    growing.Left[0x80] = 0x81;
    growing.Right[0x80] = 0x61;
    growing.Left[0x81] = 0x62;
    growing.Right[0x81] = 0x80;
    growing.Coded = {0x80};
    const TOutcome outcome = StackExpansion({growing}, 100000);
    ASSERT_EQ(outcome.Damage, qdStackOverflow);
    const auto written = static_cast<std::int32_t>(outcome.Bytes.size());
    ASSERT_GT(written, 200);
    const std::vector<std::uint8_t> packed = PackBlocks({growing});
    ExpectQDAError([&] { QDAExpand(packed, written); }, QDADamagedMessage(qdStackOverflow));
    ExpectQDAError([&] { QDAExpand(packed, written - 1); }, QDADamagedMessage(qdTooLong));
}

}  // namespace

#pragma once
// Byte pair expansion of an entry's packed data.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "memory_stream.h"

// Expands Packed, a sequence of blocks read until its bytes are used up, into a new stream of
// exactly ExpandedSize bytes, positioned at 0. EQDAError when the blocks are damaged, need more
// than 256 pending bytes, or expand to more or fewer than ExpandedSize bytes (or ExpandedSize
// is negative). No byte of the result is left unwritten.
//
// Memory: the result is allocated before expanding only when ExpandedSize is at most
// QDADirectExpansionLimit(Packed.size()); a larger claim is first checked by a pass that only
// counts, so no header field alone can make the reader allocate more than the packed bytes
// really expand to.
TMemoryStream QDAExpand(std::span<const std::uint8_t> Packed, std::int32_t ExpandedSize);

// The counting pass: throws the EQDAError QDAExpand would throw, and otherwise returns, having
// proved that Packed expands to exactly ExpandedSize bytes. Writes nothing, allocates little.
void QDACheckExpandedSize(std::span<const std::uint8_t> Packed, std::uint64_t ExpandedSize);

// 64 bytes per packed byte, plus 1 MiB. Pictures pack less tightly than that, so the counting
// pass only runs for data such as one colour throughout. What QDAExpand allocates is thus at
// most the larger of this and the number of bytes the data truly expands to.
constexpr std::size_t QDADirectExpansionLimit(std::size_t PackedSize) {
    constexpr std::size_t Slack = std::size_t{1} << 20;
    constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
    return PackedSize <= (Most - Slack) / 64 ? 64 * PackedSize + Slack : Most;
}

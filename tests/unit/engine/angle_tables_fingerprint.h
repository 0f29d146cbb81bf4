#pragma once
// A fingerprint of the angle tables' bits, so the Windows build can be held to the same tables
// as the native one: the native test checks every entry against the C library's extended
// precision sine and this fingerprint in the same run, the Windows check program only the
// fingerprint.

#include <cstdint>
#include <cstring>

#include "s_math_pack.h"

// FNV-1a over the bytes of SinTable and CosTable, entry by entry, least significant byte first.
inline std::uint64_t AngleTablesFingerprintOf(const TAngleTables& Tables) {
    std::uint64_t hash = 1469598103934665603u;
    for (std::size_t i = 0; i < AngleSteps; ++i) {
        for (const float value : {Tables.SinTable[i], Tables.CosTable[i]}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int k = 0; k < 4; ++k) {
                hash ^= (bits >> (8 * k)) & 0xFF;
                hash *= 1099511628211u;
            }
        }
    }
    return hash;
}

inline constexpr std::uint64_t AngleTablesFingerprint = 0x47E1998DD78B8B8Eu;

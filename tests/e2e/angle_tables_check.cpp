// Fills the scene library's angle tables in the Windows build and prints whether they are the
// bits the native build checks against the C library: "angle tables same" or "angle tables
// differ", with the fingerprint.

#include <cinttypes>
#include <cstdio>

#include "angle_tables_fingerprint.h"
#include "s_math_pack.h"

int main() {
    const std::uint64_t fingerprint = AngleTablesFingerprintOf(AngleTables());
    const bool same = fingerprint == AngleTablesFingerprint;
    std::printf("angle tables %s: %016" PRIX64 " cos[1024] %.9g sin[2048] %.9g\n",
                same ? "same" : "differ", fingerprint,
                static_cast<double>(AngleTables().CosTable[1024]),
                static_cast<double>(AngleTables().SinTable[2048]));
    return same ? 0 : 1;
}

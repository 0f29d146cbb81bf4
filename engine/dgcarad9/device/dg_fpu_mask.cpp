/*
 * Masks floating-point exceptions in the SSE unit and, in GCC-style x86 builds, also in the x87
 * unit.
 */
#include "dg_fpu_mask.h"

#include <cfenv>
#include <cstdint>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

void MaskFloatingPointExceptions() {
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__SSE__) || defined(_M_X64)
    _MM_SET_EXCEPTION_STATE(0);
    _MM_SET_EXCEPTION_MASK(_MM_MASK_MASK);
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // long double still runs on the x87 unit.
    const std::uint16_t controlWord = 0x133F;
    // fnclex drops pending x87 flags before the new control word takes effect.
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
#endif
}

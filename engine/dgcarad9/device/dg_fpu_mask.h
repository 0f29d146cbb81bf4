#pragma once
// Direct3D must never raise floating-point exceptions into the program, so every exception is
// masked before it is created.

// Clears pending exceptions and masks all of them: on x86-64 in MXCSR (the SSE unit does the
// program's arithmetic) and in the x87 control word, which is loaded with 0x133F (all masked,
// 64-bit mantissa, round to nearest even); on other processors the pending flags are cleared
// and the default, non-trapping environment stays.
void MaskFloatingPointExceptions();

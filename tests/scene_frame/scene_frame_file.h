#pragma once
// A scene frame as a file: the 32-bit BMP the engine writes for its own pictures, bottom row
// first, and read back from one. The Windows check program writes what Wine's Direct3D 9 drew;
// the native comparison reads it.

#include <string>

#include "dg_bitmap.h"

// Throws std::runtime_error when the file cannot be written.
void SaveSceneFrame(const TDGMemoryBitmap& Frame, const std::string& FileName);

// Reads an uncompressed 32-bit bottom-up BMP; throws std::runtime_error for anything else.
TDGMemoryBitmap LoadSceneFrame(const std::string& FileName);

#pragma once
// The text writer's log texts: each a TCp932Text: the code page 932 bytes, as escapes because
// the source files are UTF-8, and how it reads.

#include <array>

#include "cp932.h"

// clang-format off

inline constexpr TCp932Text SXTextWrongFormatFormat{
    "\x83" "e\x83N\x83X\x83`\x83\x83\x82\xCC\x83t\x83H\x81[\x83}\x83" "b\x83g %s \x82\xC9\x82\xCD\x95\xB6\x8E\x9A\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81" "B%s \x82\xCC\x83" "e\x83N\x83X\x83`\x83\x83\x82\xC9\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2",
    "テクスチャのフォーマット %s には文字を書き込めません。%s のテクスチャにして下さい"};

// clang-format on

// Every text above, so a test can check each pair.
inline constexpr std::array<const TCp932Text*, 1> SXTextWriterTexts{&SXTextWrongFormatFormat};

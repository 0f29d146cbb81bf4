#pragma once
// The BMP loader's log texts. Each is a TCp932Text: the code page 932 bytes the log is written
// in, as escapes because the source files are UTF-8, and beside them how it reads.

#include <array>

#include "cp932.h"

// clang-format off

// The file header could not be read.
inline constexpr TCp932Text BMPReadErrorText{
    "\x83r\x83" "b\x83g\x83}\x83" "b\x83v\x82\xCC\x93\xC7\x82\xDD\x82\xB1\x82\xDD\x92\x86\x82\xC9\x81" "A\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
    "ビットマップの読みこみ中に、エラーが発生しました"};

// The type field is not BM.
inline constexpr TCp932Text BMPInvalidFileText{
    "\x95s\x90\xB3\x82\xC8" "BMP\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xB7",
    "不正なBMPファイルです"};

// The information header, palette or a row could not be read.
inline constexpr TCp932Text BMPLoadReadErrorText{
    "LoadBMP\x92\x86\x82\xC9\x81" "A\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
    "LoadBMP中に、読み込みエラーが発生しました"};

inline constexpr TCp932Text BMPBitDepthText{
    "\x90" "F\x90\x94\x82\xAA" "8\x83r\x83" "b\x83g\x81`32\x83r\x83" "b\x83g\x82\xCC\x94\xCD\x88\xCD\x82\xCC\x83r\x83" "b\x83g\x83}\x83" "b\x83v\x82\xF0\x81" "ALoadBMP\x82\xC9\x82\xCD\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
    "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください"};

inline constexpr TCp932Text BMPPaletteTargetText{
    "8\x83r\x83" "b\x83g\x83p\x83\x8C\x83" "b\x83g\x95t\x82\xAB\x83" "e\x83N\x83X\x83`\x83\x83\x82\xC9\x91\xCE\x82\xB5\x82\xC4" "16\x83r\x83" "b\x83g\x88\xC8\x8F\xE3\x82\xCC" "BMP\x82\xF0\x83\x8D\x81[\x83h\x82\xB7\x82\xE9\x8E\x96\x82\xCD\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1",
    "8ビットパレット付きテクスチャに対して16ビット以上のBMPをロードする事は出来ません"};

inline constexpr TCp932Text DGLoadBMPLockFailedText{
    "LoadBMP\x92\x86\x82\xC9\x83T\x81[\x83t\x83" "F\x83X\x82\xAA\x83\x8D\x83" "b\x83N\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD",
    "LoadBMP中にサーフェスがロックできませんでした"};

inline constexpr TCp932Text DGLoadBMPUnlockFailedText{
    "LoadBMP\x92\x86\x82\xC9\x83T\x81[\x83t\x83" "F\x83X\x82\xAA\x83" "A\x83\x93\x83\x8D\x83" "b\x83N\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD",
    "LoadBMP中にサーフェスがアンロックできませんでした"};

// clang-format on

// Every text above, so a test can check each pair.
inline constexpr std::array<const TCp932Text*, 7> DGBMPTexts{
    &BMPReadErrorText,     &BMPInvalidFileText,      &BMPLoadReadErrorText,      &BMPBitDepthText,
    &BMPPaletteTargetText, &DGLoadBMPLockFailedText, &DGLoadBMPUnlockFailedText,
};

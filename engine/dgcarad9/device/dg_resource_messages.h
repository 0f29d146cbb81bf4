/*
 * The registry's log and failure texts, as constant pairs whose %s and %d fields the registry
 * fills with the owner's class name, the ID and the registration name. Texts written with
 * WriteDetailLog mark normal steps, and texts passed to ReportFailure mark misuse. The array at
 * the end lets a test walk all of them.
 */
#pragma once
// The resource registry's log texts: each a TCp932Text: the code page
// 932 bytes, as escapes because the source files are UTF-8, and how it reads.

#include <array>

#include "cp932.h"

// clang-format off

inline constexpr TCp932Text DGRegisterResourceFormat{
    "DGCarad\x83\x8A\x83\\\x81[\x83X(%s)\x82\xF0\x93o\x98^\x82\xB5\x82\xDC\x82\xB7 ID \x82\xCD %d(%s) \x82\xC5\x82\xB7",
    "DGCaradリソース(%s)を登録します ID は %d(%s) です"};

// Filled with the class name stored at registration, then the ID and the name, and logged just
// before the entry is removed.
inline constexpr TCp932Text DGUnregisterResourceFormat{
    "DGCarad\x83\x8A\x83\\\x81[\x83X(%s) : ID %d(%s) \x82\xF0\x93o\x98^\x89\xF0\x8F\x9C\x82\xB5\x82\xDC\x82\xB7",
    "DGCaradリソース(%s) : ID %d(%s) を登録解除します"};

// Only the ID is filled in, since no entry exists to give names. It is reported as a failure.
inline constexpr TCp932Text DGResourceNotInListFormat{
    "\x83\x8A\x83X\x83g\x82\xC9\x93\xFC\x82\xC1\x82\xC4\x82\xC8\x82\xA2" "DGCarad\x83\x8A\x83\\\x81[\x83X(ID:%d)\x82\xAA\x81" "AUnregisterResource\x8E\xE8\x91\xB1\x82\xAB\x82\xC9\x93n\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD",
    "リストに入ってないDGCaradリソース(ID:%d)が、UnregisterResource手続きに渡されました"};

// Logged once before the release walk, not for each entry.
inline constexpr TCp932Text DGReleaseAllResourcesText{
    "\x91S\x82\xC4\x82\xCC" "DGCarad\x83\x8A\x83\\\x81[\x83X\x82\xF0\x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB7",
    "全てのDGCaradリソースを解放します"};

// Logged once before the rebuild walk.
inline constexpr TCp932Text DGRebuildAllResourcesText{
    "\x91S\x82\xC4\x82\xCC" "DGCarad\x83\x8A\x83\\\x81[\x83X\x82\xF0\x8D\xC4\x8D\\\x92z\x82\xB5\x82\xDC\x82\xB7",
    "全てのDGCaradリソースを再構築します"};

// Logged for each entry still left when the component is destroyed, before that entry's owner is
// destroyed.
inline constexpr TCp932Text DGResourceNotReleasedFormat{
    "ID %d(%s) \x82\xCC" "DGCarad\x83\x8A\x83\\\x81[\x83X\x82\xCD\x81" "A\x96\xBE\x8E\xA6\x93I\x82\xC9\x89\xF0\x95\xFA\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1",
    "ID %d(%s) のDGCaradリソースは、明示的に解放されていません"};

// Misuse the registry survives but reports, as the layer reports any failure.

inline constexpr TCp932Text DGRegisterDuringWalkText{
    "DGCarad\x83\x8A\x83\\\x81[\x83X\x82\xCC\x8F\x84\x89\xF1\x92\x86\x82\xC9\x81" "ARegisterResource\x8E\xE8\x91\xB1\x82\xAB\x82\xAA\x8C\xC4\x82\xCE\x82\xEA\x82\xDC\x82\xB5\x82\xBD",
    "DGCaradリソースの巡回中に、RegisterResource手続きが呼ばれました"};

// Reported, and then the removal is still done for the ID asked for.
inline constexpr TCp932Text DGUnregisterDuringWalkFormat{
    "DGCarad\x83\x8A\x83\\\x81[\x83X\x82\xCC\x8F\x84\x89\xF1\x92\x86\x82\xC9\x81" "AUnregisterResource\x8E\xE8\x91\xB1\x82\xAB\x82\xAA\x8C\xC4\x82\xCE\x82\xEA\x82\xDC\x82\xB5\x82\xBD(ID:%d)",
    "DGCaradリソースの巡回中に、UnregisterResource手続きが呼ばれました(ID:%d)"};

// Reported when DestroyOwner returns and the entry is still not removed. The registry then drops
// the entry itself.
inline constexpr TCp932Text DGResourceNotUnregisteredFormat{
    "DGCarad\x83\x8A\x83\\\x81[\x83X(%s) : ID %d(%s) \x82\xCD\x81" "A\x94j\x8A\xFC\x82\xB3\x82\xEA\x82\xC4\x82\xE0\x93o\x98^\x89\xF0\x8F\x9C\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD",
    "DGCaradリソース(%s) : ID %d(%s) は、破棄されても登録解除されませんでした"};

// clang-format on

// clang-format on

// Every text above, so a test can check each pair.
inline constexpr std::array<const TCp932Text*, 9> DGResourceTexts{
    &DGRegisterResourceFormat,  &DGUnregisterResourceFormat,   &DGResourceNotInListFormat,
    &DGReleaseAllResourcesText, &DGRebuildAllResourcesText,    &DGResourceNotReleasedFormat,
    &DGRegisterDuringWalkText,  &DGUnregisterDuringWalkFormat, &DGResourceNotUnregisteredFormat,
};

#pragma once
// The reader's texts, each a TCp932Text: EQDAError carries the CP932 bytes; the UTF-8 spelling
// beside them lets a developer tool print a message on a UTF-8 terminal.

#include <string>
#include <string_view>

#include "cp932.h"

inline constexpr TCp932Text QDANotArchiveText{
    "Quadruple D Archive\x82\xCC\x88\xB5\x82\xA6\x82\xE9\x83"
    "f\x81[\x83^\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "Quadruple D Archiveの扱えるデータではありません"};
// The text around the ID in "アーカイブ内には指定されたID '%s' を持つデータが見つかりません".
inline constexpr TCp932Text QDAMissingIDHead{
    "\x83"
    "A\x81[\x83J\x83"
    "C\x83u\x93\xE0\x82\xC9\x82\xCD\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBDID '",
    "アーカイブ内には指定されたID '"};
inline constexpr TCp932Text QDAMissingIDTail{
    "' \x82\xF0\x8E\x9D\x82\xC2\x83"
    "f\x81[\x83^\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "' を持つデータが見つかりません"};
inline constexpr TCp932Text QDAReadFailedText{
    "\x83"
    "A\x81[\x83J\x83"
    "C\x83u\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1",
    "アーカイブを読み込めません"};
// Every damaged archive: this, then what is wrong with it.
inline constexpr TCp932Text QDADamagedHead{
    "\x83"
    "A\x81[\x83J\x83"
    "C\x83u\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7: ",
    "アーカイブが壊れています: "};

// What is wrong with a damaged archive.
enum TQDADamage {
    qdCountNegative,     // the directory's Count is below zero
    qdDirectoryPastEnd,  // Count entries do not fit in the file
    qdIDUnterminated,    // an ID field holds no NUL in its 256 bytes
    qdEntryNegative,     // Offset, PackedSize or Size is below zero
    qdEntryPastEnd,      // the entry's bytes run past the end of the file
    qdTablePastEnd,      // a pair table's runs take it past byte value 255
    qdTruncated,         // packed data ends inside a table, a count or coded bytes
    qdStackOverflow,     // the expansion needs more than the 256 pending bytes
    qdTooLong,           // packed data expands to more bytes than the entry's Size
    qdTooShort,          // packed data expands to fewer bytes than the entry's Size
};

const TCp932Text& QDADamageText(TQDADamage Damage);

// The CP932 messages EQDAError carries.
std::string QDANotArchiveMessage();
std::string QDAMissingIDMessage(std::string_view ID);
std::string QDAReadFailedMessage();
std::string QDADamagedMessage(TQDADamage Damage);

// The message with every text of this reader turned into UTF-8. Other bytes (an ID quoted in
// it) pass through unchanged: they are whatever the caller gave.
std::string QDAMessageToUtf8(std::string_view Cp932Message);

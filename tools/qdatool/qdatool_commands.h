#pragma once
// The commands of qdatool:
//   qdatool pack [--bpe] OUT.qda FILE...   entries named by the files' base names; stored, or
//                                          packed with byte pair encoding under --bpe
//   qdatool list ARCHIVE                   one line per entry: ID, Size, PackedSize (tabs);
//                                          the ID with control bytes escaped (shown_entry_id.h)
//   qdatool extract ARCHIVE ID OUTFILE     the entry's bytes, exactly
// Exit status 0 on success, 2 for bad usage, 1 for any other failure; a failure writes one
// line to Err. Output files are written beside their final name and renamed into place.

#include <ostream>
#include <span>
#include <string>

int RunQDATool(std::span<const std::string> Arguments, std::ostream& Out, std::ostream& Err);

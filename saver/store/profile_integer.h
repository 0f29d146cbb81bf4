#pragma once
// How an integer (or a Boolean) is read from a profile value: "0x" or "0X" and one to eight
// significant hexadecimal digits, taken as a 32-bit pattern ("0xFFFFFFFF" is -1), or an optional
// '+' or '-' and decimal digits within the 32-bit range. The value must be that and nothing
// else (blanks and quotes are already gone); anything else is not a number, and the caller
// uses its default.

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> ParseProfileInteger(std::string_view Value);

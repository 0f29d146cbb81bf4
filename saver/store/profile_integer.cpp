/*
 * Parses a trimmed profile value as a 32-bit integer, trying "0x" hexadecimal first and decimal
 * otherwise, and gives nothing for any text that is not wholly a number.
 */
#include "profile_integer.h"

#include <charconv>
#include <cstdint>

std::optional<std::int32_t> ParseProfileInteger(std::string_view Value) {
    if (Value.size() > 2 && Value[0] == '0' && (Value[1] == 'x' || Value[1] == 'X')) {
        Value.remove_prefix(2);
        // Leading zeros do not count toward the eight digits, so "0x000000FF" is accepted as 255.
        // An all-zero value leaves npos here and parses as 0.
        const std::size_t significant = Value.find_first_not_of('0');
        if (significant != std::string_view::npos && Value.size() - significant > 8) {
            return std::nullopt;
        }
        std::uint32_t pattern = 0;
        const char* end = Value.data() + Value.size();
        const auto [stop, error] = std::from_chars(Value.data(), end, pattern, 16);
        if (error != std::errc{} || stop != end) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(pattern);
    }
    // std::from_chars takes '-' but not '+', so '+' is stripped here and "+-5" is refused.
    if (!Value.empty() && Value[0] == '+') {
        Value.remove_prefix(1);
        if (!Value.empty() && Value[0] == '-') {
            return std::nullopt;
        }
    }
    std::int32_t number = 0;
    const char* end = Value.data() + Value.size();
    const auto [stop, error] = std::from_chars(Value.data(), end, number, 10);
    if (Value.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return number;
}

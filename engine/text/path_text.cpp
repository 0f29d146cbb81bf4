#include "path_text.h"

#include "cp932.h"
#include "unicode_text.h"

namespace {

using TNativeString = std::filesystem::path::string_type;

// Templates on the native character, so that the branch for the other build is discarded.
template <typename TNativeChar>
std::basic_string<TNativeChar> NativeFromCodePoints(std::u32string_view CodePoints) {
    if constexpr (sizeof(TNativeChar) == sizeof(char16_t)) {
        const std::u16string utf16 = Utf16FromCodePoints(CodePoints);
        return std::basic_string<TNativeChar>(utf16.begin(), utf16.end());
    } else {
        const std::string utf8 = Utf8FromCodePoints(CodePoints);
        return std::basic_string<TNativeChar>(utf8.begin(), utf8.end());
    }
}

template <typename TNativeChar>
std::basic_string<TNativeChar> NativeFromUtf8(std::string_view Utf8) {
    if constexpr (sizeof(TNativeChar) == sizeof(char16_t)) {
        return NativeFromCodePoints<TNativeChar>(CodePointsFromUtf8(Utf8));
    } else {
        return std::basic_string<TNativeChar>(Utf8.begin(), Utf8.end());
    }
}

template <typename TNativeChar>
std::u32string CodePointsFromNative(const std::basic_string<TNativeChar>& Native) {
    if constexpr (sizeof(TNativeChar) == sizeof(char16_t)) {
        return CodePointsFromUtf16(std::u16string(Native.begin(), Native.end()));
    } else {
        return CodePointsFromUtf8(std::string(Native.begin(), Native.end()));
    }
}

template <typename TNativeChar>
std::string Utf8FromNative(const std::basic_string<TNativeChar>& Native) {
    if constexpr (sizeof(TNativeChar) == sizeof(char16_t)) {
        return Utf8FromCodePoints(CodePointsFromNative(Native));
    } else {
        return std::string(Native.begin(), Native.end());
    }
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view Utf8) {
    return NativeFromUtf8<TNativeString::value_type>(Utf8);
}

std::filesystem::path PathFromCp932(std::string_view Cp932) {
    return NativeFromCodePoints<TNativeString::value_type>(CodePointsFromCp932(Cp932));
}

std::string Utf8FromPath(const std::filesystem::path& Path) {
    return Utf8FromNative(Path.native());
}

std::string Cp932FromPath(const std::filesystem::path& Path) {
    return Cp932FromCodePoints(CodePointsFromNative(Path.native()));
}

// libFuzzer target for record.dat as the store reads it. Each input is a whole file:
//   - the record holds the input's first 408 bytes, and zeros where a short file ends, so it
//     gives those bytes back;
//   - decoding gives either no password or exactly Count password characters, character i being
//     slot i minus Shift minus PassWordOffset, whatever Count and the slots hold;
//   - with the switch off there is no password.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "password_record.h"

namespace {

void Check(bool Holds) {
    if (!Holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> input(Data, Size);
    const TPassWordRecord record = PassWordRecordFromBytes(input);

    std::array<std::uint8_t, PassWordRecordSize> expected{};
    std::copy_n(input.begin(), std::min(input.size(), expected.size()), expected.begin());
    Check(PassWordRecordBytes(record) == expected);

    Check(DecodePassWord(record, false).empty());
    const std::string passWord = DecodePassWord(record, true);
    if (passWord.empty()) {
        return 0;
    }
    Check(record.Count >= 1 && record.Count <= PassWordMaxLength);
    Check(passWord.size() == static_cast<std::size_t>(record.Count));
    for (std::size_t i = 0; i < passWord.size(); ++i) {
        const std::int64_t code = std::int64_t{record.Codes[i]} - record.Shift - PassWordOffset;
        Check(IsPassWordCode(static_cast<unsigned char>(passWord[i])));
        Check(code == static_cast<unsigned char>(passWord[i]));
    }
    return 0;
}

// libFuzzer target for the archive reader. Each input is tried two ways:
//   - as a whole archive file, asking for a few IDs (the seeds' own among them);
//   - as a size (from its first three bytes) and packed data (the rest) for QDAExpand,
//     checked against the counting pass.
// Only EQDAError may come out. Entries claiming more than MaxEntrySize are left alone: packed
// data can legitimately expand that far, and filling gigabytes is not what is being tested.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "qda.h"
#include "qda_directory.h"
#include "qda_expand.h"

namespace {

constexpr std::int32_t MaxEntrySize = 16 << 20;

bool ClaimsHugeEntry(const std::string& Archive) {
    std::istringstream stream(Archive);
    TQDAStreamSource source(stream);
    try {
        const TQDARawDirectory directory = QDAReadRawDirectory(source);
        for (std::size_t i = 0; i < directory.Count(); ++i) {
            if (ReadLittleInt32(directory.Entry(i).data() + 8) > MaxEntrySize) {
                return true;
            }
        }
    } catch (const EQDAError&) {
        // QDALoadDataFromStream meets the same error before it allocates anything.
    }
    return false;
}

void LoadEntries(const std::string& Archive) {
    if (ClaimsHugeEntry(Archive)) {
        return;
    }
    for (const char* id : {"a", "A.BMP", "fly_stop_R.bmp", "FLY_COME_L.BMP", ""}) {
        std::istringstream stream(Archive);
        try {
            const TMemoryStream data = QDALoadDataFromStream(stream, id);
            if (data.Position() != 0) {
                std::abort();
            }
        } catch (const EQDAError&) {
        }
    }
    std::istringstream stream(Archive);
    TQDAStreamSource source(stream);
    try {
        QDAReadDirectory(source);
    } catch (const EQDAError&) {
    }
}

// The message of the EQDAError Call throws, or nothing when it returns.
template <class TCall>
std::string ErrorOf(TCall Call) {
    try {
        Call();
    } catch (const EQDAError& error) {
        return error.what();
    }
    return {};
}

void ExpandDirectly(std::span<const std::uint8_t> Input) {
    if (Input.size() < 3) {
        return;
    }
    // Up to 1 MiB.
    const std::int32_t size = Input[0] | Input[1] << 8 | (Input[2] & 0x0F) << 16;
    const std::span<const std::uint8_t> packed = Input.subspan(3);
    const std::string expanding = ErrorOf([&] {
        const TMemoryStream data = QDAExpand(packed, size);
        if (data.Size() != static_cast<std::size_t>(size) || data.Position() != 0) {
            std::abort();
        }
    });
    // The counting pass must fail exactly where the writing pass fails, with the same words.
    const std::string counting =
        ErrorOf([&] { QDACheckExpandedSize(packed, static_cast<std::uint64_t>(size)); });
    if (expanding != counting) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> input(Data, Size);
    LoadEntries(std::string(input.begin(), input.end()));
    ExpandDirectly(input);
    return 0;
}

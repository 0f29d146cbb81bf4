/*
 * Tests the archive reader on archives assembled in memory: a 256-byte header with Compression at
 * 0, a four-byte signature at 4 and the entry count at 8, then one 268-byte directory entry per
 * item (Offset, PackedSize, Size, then a 256-byte ID field), then each entry's data. Archive
 * writes these bytes, Load feeds them to QDALoadDataFromStream through a string stream, and each
 * case checks either the returned bytes or the exact thrown message. Damage cases start from a
 * valid archive and overwrite one 32-bit field with With32, so each case isolates a single fault.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "memory_stream.h"
#include "qda.h"
#include "qda_directory.h"
#include "qda_file.h"
#include "qda_messages.h"
#include "qda_test_bytes.h"

namespace {

// The two fixed texts, as CP932 bytes.
constexpr char NotArchive[] =
    "Quadruple D Archive\x82\xCC\x88\xB5\x82\xA6\x82\xE9\x83"
    "f\x81[\x83^\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// The ID is spliced in exactly as the caller gave it, with no case change. The literal is split
// after each \x83 because the next character (A, C, f) is a hex digit and would otherwise become
// part of the escape.
std::string MissingID(const std::string& ID) {
    return "\x83"
           "A\x81[\x83J\x83"
           "C\x83u\x93\xE0\x82\xC9\x82\xCD\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBDID '" +
           ID +
           "' \x82\xF0\x8E\x9D\x82\xC2\x83"
           "f\x81[\x83^\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
}

// Data is copied verbatim, so in a Compression 1 archive it must already be packed and Size must
// give the expanded length.
struct TTestEntry {
    std::string ID;
    std::vector<std::uint8_t> Data;  // as it lies in the file
    std::int32_t Size = -1;          // -1: the length of Data
};

// Directory entries follow the 256-byte header, and each takes 12 bytes of fields plus a 256-byte
// ID field. For example, entry 1 starts at 524, and EntryAt(Entries.size()) is where the first
// entry's data begins.
constexpr std::size_t EntryAt(std::size_t Index) {
    return 256 + 268 * Index;
}

// Writes little-endian through uint32_t, so -1 becomes FF FF FF FF; Bytes must already hold At + 4
// bytes.
void Put32(std::vector<std::uint8_t>& Bytes, std::size_t At, std::int32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Bytes[At + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> (8 * i));
    }
}

// Header, directory, then the data of each entry in order.
std::vector<std::uint8_t> Archive(std::int32_t Compression, const std::vector<TTestEntry>& Entries,
                                  const char* Signature = "QDA0") {
    // The buffer is zero-filled, so unused header bytes are zero and any ID shorter than 256 bytes
    // is followed by a NUL.
    std::vector<std::uint8_t> bytes(EntryAt(Entries.size()));
    Put32(bytes, 0, Compression);
    std::copy(Signature, Signature + 4, bytes.begin() + 4);
    Put32(bytes, 8, static_cast<std::int32_t>(Entries.size()));
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TTestEntry& entry = Entries[i];
        // The current size is where this entry's data is about to be appended, so offsets count
        // from the archive's first byte.
        Put32(bytes, EntryAt(i), static_cast<std::int32_t>(bytes.size()));
        Put32(bytes, EntryAt(i) + 4, static_cast<std::int32_t>(entry.Data.size()));
        Put32(bytes, EntryAt(i) + 8,
              entry.Size >= 0 ? entry.Size : static_cast<std::int32_t>(entry.Data.size()));
        // No terminator is copied; the zeroed field supplies it.
        std::copy(entry.ID.begin(), entry.ID.end(), bytes.begin() + EntryAt(i) + 12);
        bytes.insert(bytes.end(), entry.Data.begin(), entry.Data.end());
    }
    return bytes;
}

// Tests that need a stream not starting at position 0 build their own instead of calling this.
std::vector<std::uint8_t> Load(const std::vector<std::uint8_t>& Archive, const std::string& ID) {
    std::istringstream stream(std::string(Archive.begin(), Archive.end()));
    const TMemoryStream data = QDALoadDataFromStream(stream, ID);
    EXPECT_EQ(data.Position(), 0u);
    return std::vector<std::uint8_t>(data.Bytes().begin(), data.Bytes().end());
}

struct TLookup {
    const char* Name;
    std::vector<std::string> IDs;  // entry i holds the single byte i
    std::string Wanted;
    int Found;  // -1: not found
};

TEST(QDALoadData, FindsTheFirstEntryWhoseIDMatchesIgnoringAsciiCase) {
    const std::vector<TLookup> cases = {
        {"exact", {"fly_go_L.bmp", "fly_stop_R.bmp"}, "fly_stop_R.bmp", 1},
        {"capitals", {"fly_go_L.bmp", "fly_stop_R.bmp"}, "FLY_STOP_R.BMP", 1},
        {"first of two case variants", {"Fly.bmp", "fly.BMP"}, "FLY.bmp", 0},
        {"a prefix is not the ID", {"fly.bmp"}, "fly.bm", -1},
        // ア is 83 41 and ヂ is 83 61: a second byte is never lower-cased.
        {"second byte kept", {"\x83\x41.bmp"}, "\x83\x61.bmp", -1},
        {"after a double-byte character",
         {"\x83\x41"
          "b.bmp"},
         "\x83\x41"
         "B.BMP",
         0},
        {"high lead byte", {"\xE0\x41"}, "\xE0\x61", -1},
        // Half-width katakana are single bytes: the letter after one is lower-cased.
        {"after a half-width katakana",
         {"\xB1"
          "a"},
         "\xB1"
         "A",
         0},
        {"empty ID", {"a", ""}, "", 1},
    };
    for (const TLookup& lookup : cases) {
        SCOPED_TRACE(lookup.Name);
        std::vector<TTestEntry> entries;
        for (std::size_t i = 0; i < lookup.IDs.size(); ++i) {
            // Entry i holds the single byte i, so the returned byte tells which of several case
            // variants matched.
            entries.push_back({lookup.IDs[i], Bytes({static_cast<int>(i)}), -1});
        }
        const std::vector<std::uint8_t> archive = Archive(0, entries);
        if (lookup.Found < 0) {
            ExpectQDAError([&] { Load(archive, lookup.Wanted); }, MissingID(lookup.Wanted));
        } else {
            EXPECT_EQ(Load(archive, lookup.Wanted), Bytes({lookup.Found}));
        }
    }
}

TEST(QDALoadData, MissingIDNamesTheIDAsGiven) {
    ExpectQDAError(
        [] {
            Load(Archive(0, {{"fly.bmp", Bytes("x")}}), "Nope.BMP");
        },
        MissingID("Nope.BMP"));
    // An archive with Compression 1 and no entries gives the missing-ID message, not a damage
    // message.
    ExpectQDAError([] { Load(Archive(1, {}), "fly.bmp"); }, MissingID("fly.bmp"));
    EXPECT_EQ(QDAMessageToUtf8(MissingID("Nope.BMP")),
              "アーカイブ内には指定されたID 'Nope.BMP' を持つデータが見つかりません");
}

TEST(QDALoadData, RejectsWhatIsNotAnArchive) {
    const std::vector<std::uint8_t> archive = Archive(0, {{"a", Bytes("x")}});
    // The cases are: a wrong signature digit, a lower-case signature (unlike IDs, the signature is
    // compared with case), one byte short of the 256-byte header, and no bytes at all.
    for (const std::vector<std::uint8_t>& bytes :
         {Archive(0, {{"a", Bytes("x")}}, "QDA1"), Archive(0, {}, "qda0"),
          std::vector<std::uint8_t>(archive.begin(), archive.begin() + 255),
          std::vector<std::uint8_t>{}}) {
        ExpectQDAError([&] { Load(bytes, "a"); }, std::string(NotArchive));
    }
    EXPECT_EQ(QDAMessageToUtf8(NotArchive), "Quadruple D Archiveの扱えるデータではありません");
}

// Every Compression but 1 stores: Size bytes at Offset, whatever PackedSize says.
TEST(QDALoadData, StoredEntriesComeBackUnchanged) {
    // These bytes look like a packed block but are stored, so they must come back untouched.
    const std::vector<std::uint8_t> data = Bytes({0xFE, 0x7F, 0x00, 0x42, 0x4D, 0xFF, 0x00});
    for (const std::int32_t compression : {0, 2, -1}) {
        SCOPED_TRACE(compression);
        std::vector<std::uint8_t> archive =
            Archive(compression, {{"first", Bytes("one")}, {"second", data}});
        // A PackedSize of -5 still loads, because stored entries are read using Size alone.
        Put32(archive, EntryAt(1) + 4, -5);
        EXPECT_EQ(Load(archive, "second"), data);
    }
}

TEST(QDALoadData, PackedEntriesAreExpanded) {
    const std::vector<std::uint8_t> packed =
        Bytes({0xFE, 0x7F, 0x00, 0x61, 0x62, 0xFE, 0x02, 0, 0, 0, 0x80, 0x80});
    // The "empty" entry has no packed bytes and Size 0, so its expansion is empty.
    const std::vector<std::uint8_t> archive = Archive(1, {{"empty", {}, 0}, {"pair", packed, 4}});
    EXPECT_EQ(Load(archive, "pair"), Bytes("abab"));
    EXPECT_EQ(Load(archive, "empty"), Bytes(""));
}

// Offsets count from where the archive starts in the stream, not from the stream's start.
TEST(QDALoadData, ReadsAnArchiveInTheMiddleOfAStream) {
    const std::vector<std::uint8_t> archive = Archive(0, {{"a", Bytes("payload")}});
    std::istringstream stream("prefix" + std::string(archive.begin(), archive.end()));
    // Skips the six-byte "prefix" so the archive header starts at the stream's current position.
    stream.seekg(6);
    const TMemoryStream data = QDALoadDataFromStream(stream, "A");
    EXPECT_EQ(std::vector<std::uint8_t>(data.Bytes().begin(), data.Bytes().end()),
              Bytes("payload"));
}

struct TDamagedArchive {
    const char* Name;
    std::vector<std::uint8_t> Archive;
    TQDADamage Damage;
};

std::vector<std::uint8_t> With32(std::vector<std::uint8_t> Archive, std::size_t At,
                                 std::int32_t Value) {
    Put32(Archive, At, Value);
    return Archive;
}

TEST(QDALoadData, RejectsDamagedArchives) {
    const std::vector<std::uint8_t> stored = Archive(0, {{"a", Bytes("abc")}, {"b", Bytes("d")}});
    const std::vector<std::uint8_t> packed =
        Archive(1, {{"b", Bytes({0xFE, 0x7F, 0xFE, 0xFF, 0x03, 0, 0, 0, 0x61, 0x62, 0x63}), 3}});
    const std::int32_t end = static_cast<std::int32_t>(stored.size());
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    std::vector<std::uint8_t> unterminated = stored;
    // All 256 bytes of entry 0's ID field are filled with 'x', so no NUL remains; a search for "b"
    // has to read this ID first.
    std::fill_n(unterminated.begin() + EntryAt(0) + 12, 256, 'x');

    // Worked numbers: entry b's one data byte is the last byte of stored, so a Size of 2 or an
    // Offset of end + 1 runs past the file. The packed block is 11 bytes long, so a PackedSize of
    // 12 runs past the file, and a PackedSize of 9 ends inside the coded bytes.
    const std::vector<TDamagedArchive> cases = {
        {"negative Count", With32(stored, 8, -1), qdCountNegative},
        {"Count past the file", With32(stored, 8, 3), qdDirectoryPastEnd},
        {"largest Count", With32(stored, 8, Most), qdDirectoryPastEnd},
        {"ID without NUL before the match", unterminated, qdIDUnterminated},
        {"negative Offset", With32(stored, EntryAt(1), -1), qdEntryNegative},
        {"negative Size", With32(stored, EntryAt(1) + 8, -1), qdEntryNegative},
        {"negative PackedSize", With32(packed, EntryAt(0) + 4, -1), qdEntryNegative},
        {"Offset past the file", With32(stored, EntryAt(1), end + 1), qdEntryPastEnd},
        {"stored Size past the file", With32(stored, EntryAt(1) + 8, 2), qdEntryPastEnd},
        {"largest Size", With32(stored, EntryAt(1) + 8, Most), qdEntryPastEnd},
        {"PackedSize past the file", With32(packed, EntryAt(0) + 4, 12), qdEntryPastEnd},
        {"packed data cut by PackedSize", With32(packed, EntryAt(0) + 4, 9), qdTruncated},
        {"expands to fewer than Size", With32(packed, EntryAt(0) + 8, 4), qdTooShort},
        {"largest packed Size", With32(packed, EntryAt(0) + 8, Most), qdTooShort},
    };
    for (const TDamagedArchive& damaged : cases) {
        SCOPED_TRACE(damaged.Name);
        ExpectQDAError([&] { Load(damaged.Archive, "b"); }, QDADamagedMessage(damaged.Damage));
    }
    // The search stops at the first match: a damaged ID after it is never read.
    std::vector<std::uint8_t> laterDamage = stored;
    // Entry 0 matches "a", so the search stops there and never reads the bad ID field of entry 1.
    std::fill_n(laterDamage.begin() + EntryAt(1) + 12, 256, 'x');
    EXPECT_EQ(Load(laterDamage, "a"), Bytes("abc"));
}

class TTemporaryFolder {
  public:
    // The random seed and the test name go into the folder name, so different tests and runs use
    // separate folders.
    TTemporaryFolder()
        : Path_(std::filesystem::temp_directory_path() /
                ("pikora_qda_test_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(Path_);
    }
    ~TTemporaryFolder() {
        // Removal uses an error_code, so the destructor never throws even if cleanup fails.
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    const std::filesystem::path& Path() const { return Path_; }

  private:
    std::filesystem::path Path_;
};

TEST(QDALoadData, ReadsAnArchiveFile) {
    const TTemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "Pikora.qda";
    const std::vector<std::uint8_t> archive = Archive(0, {{"fly_stop_R.bmp", Bytes("BM..")}});
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before it is read.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));

    // The lower-case r still matches, because file lookup uses the same case folding as stream
    // lookup.
    const TMemoryStream data = QDALoadData(file, "fly_stop_r.bmp");
    EXPECT_EQ(std::vector<std::uint8_t>(data.Bytes().begin(), data.Bytes().end()), Bytes("BM.."));
    ExpectQDAError([&] { QDALoadData(file, "fly_go_L.bmp"); }, MissingID("fly_go_L.bmp"));

    // Both a file that does not exist and a folder fail to open; each error must name the path and
    // carry a nonzero code.
    for (const std::filesystem::path& unopenable : {folder.Path() / "missing.qda", folder.Path()}) {
        SCOPED_TRACE(unopenable.string());
        try {
            QDALoadData(unopenable, "fly_stop_R.bmp");
            ADD_FAILURE() << "no EFOpenError";
        } catch (const EFOpenError& error) {
            EXPECT_NE(std::string(error.what()).find(unopenable.string()), std::string::npos);
            EXPECT_NE(error.code().value(), 0);
        }
    }
}

// What the BMP reader does with the stream: read a header, rewind, read it all.
TEST(TMemoryStream, ReadsRewindsAndGrows) {
    TMemoryStream stream(Bytes("BMheader-and-pixels"));
    char header[8] = {};
    EXPECT_EQ(stream.Read(header, 8), 8u);
    EXPECT_EQ(std::string(header, 8), "BMheader");
    stream.SetPosition(0);
    std::string all(32, '\0');
    EXPECT_EQ(stream.Read(all.data(), all.size()), 19u);
    EXPECT_EQ(all.substr(0, 19), "BMheader-and-pixels");
    // At the end of the data, Read returns 0.
    EXPECT_EQ(stream.Read(all.data(), 1), 0u);

    // Writing two bytes past the end grows the stream: the size becomes 22 and the gap at 19 and
    // 20 is zero-filled.
    stream.SetPosition(21);
    stream.Write("!", 1);
    EXPECT_EQ(stream.Size(), 22u);
    EXPECT_EQ(stream.Bytes()[19], 0);
    EXPECT_EQ(stream.Bytes()[21], '!');
    // Shrinking the stream below the position pulls the position back to the new size.
    stream.SetSize(2);
    EXPECT_EQ(stream.Position(), 2u);
}

}  // namespace

// The writing side (byte pair encoder, archive builder, file saving) against the reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "qda.h"
#include "qda_archive_writer.h"
#include "qda_bpe_encoder.h"
#include "qda_directory.h"
#include "qda_expand.h"
#include "qda_test_bytes.h"

namespace {

// Values limits the alphabet; for example, 3 gives only 0, 1 and 2, so pairs repeat often. The
// fixed seed keeps each sample the same on every run.
std::vector<std::uint8_t> RandomBytes(std::size_t Size, unsigned Seed, int Values = 256) {
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> value(0, Values - 1);
    std::vector<std::uint8_t> bytes(Size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value(random));
    }
    return bytes;
}

// A 24-bit BMP of Width x Height: white, a dark oval with a soft edge, pale wings.
std::vector<std::uint8_t> FlyLikeBmp(int Width, int Height) {
    // Each row is rounded up to a multiple of four bytes: 200 × 3 = 600 is kept, while 601 would
    // become 604.
    const std::size_t stride = (static_cast<std::size_t>(Width) * 3 + 3) & ~std::size_t{3};
    // The 54 bytes are a 14-byte file header plus a 40-byte info header; pixel data starts right
    // after them.
    std::vector<std::uint8_t> bmp(54 + stride * static_cast<std::size_t>(Height), 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    // Only the low 16 bits of width and height are written, so sizes must stay below 65536.
    bmp[18] = static_cast<std::uint8_t>(Width);
    bmp[19] = static_cast<std::uint8_t>(Width >> 8);
    bmp[22] = static_cast<std::uint8_t>(Height);
    bmp[23] = static_cast<std::uint8_t>(Height >> 8);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Each of these expressions is below 1 inside its ellipse: a central body and a
            // smaller wing up and to the left.
            const double body = std::pow((x - Width / 2.0) / (Width * 0.22), 2) +
                                std::pow((y - Height / 2.0) / (Height * 0.17), 2);
            const double wing = std::pow((x - Width * 0.4) / (Width * 0.15), 2) +
                                std::pow((y - Height * 0.3) / (Height * 0.1), 2);
            std::uint8_t grey = 255;
            if (body < 1.0) {
                // Grey rises from 30 at the body's centre to almost 70 at its edge, which gives a
                // soft rim.
                grey = static_cast<std::uint8_t>(30 + 40 * body);
            } else if (wing < 1.0) {
                grey = 215;
            }
            std::uint8_t* pixel = bmp.data() + 54 + stride * static_cast<std::size_t>(y) +
                                  3 * static_cast<std::size_t>(x);
            // Non-white pixels get a blue byte 6 higher than green and red, so their three bytes
            // differ.
            pixel[0] = static_cast<std::uint8_t>(grey == 255 ? 255 : grey + 6);
            pixel[1] = pixel[2] = grey;
        }
    }
    return bmp;
}

// Whole copies are appended and the result is then cut, so the size is exactly Size even when Text
// does not divide it.
std::vector<std::uint8_t> Repeated(const std::string& Text, std::size_t Size) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < Size) {
        bytes.insert(bytes.end(), Text.begin(), Text.end());
    }
    bytes.resize(Size);
    return bytes;
}

struct TSample {
    const char* Name;
    std::vector<std::uint8_t> Data;
};

// Kinds of input that take different roads through the encoder and the expansion: nothing,
// no free byte values, long runs (long expansions, many blocks, the counting pass), pictures.
std::vector<TSample> Samples() {
    std::vector<std::uint8_t> everyValue;
    everyValue.reserve(3000);
    // Since 7 is odd, i × 7 mod 256 cycles through all 256 values, so no byte value is left free
    // to stand for a pair.
    for (int i = 0; i < 3000; ++i) {
        everyValue.push_back(static_cast<std::uint8_t>(i * 7));
    }
    return {
        {"empty", {}},
        {"one byte", Bytes("x")},
        {"random", RandomBytes(100000, 1)},
        {"few values", RandomBytes(150000, 2, 3)},
        {"every value", everyValue},
        {"text", Repeated("the fly sits on the desktop; ", 70000)},
        {"zeros over many blocks", std::vector<std::uint8_t>(3 << 20, 0)},
        {"fly picture", FlyLikeBmp(200, 150)},
    };
}

TEST(QDAPackBytes, ExpandsBackToTheInput) {
    for (const TSample& sample : Samples()) {
        SCOPED_TRACE(sample.Name);
        const std::vector<std::uint8_t> packed = QDAPackBytes(sample.Data);
        const TMemoryStream expanded =
            QDAExpand(packed, static_cast<std::int32_t>(sample.Data.size()));
        // The four-iterator std::equal also fails when the lengths differ.
        EXPECT_TRUE(std::equal(sample.Data.begin(), sample.Data.end(), expanded.Bytes().begin(),
                               expanded.Bytes().end()));
    }
}

TEST(QDAPackBytes, ShrinksPicturesAndRuns) {
    const std::vector<std::uint8_t> fly = FlyLikeBmp(200, 150);
    EXPECT_LT(QDAPackBytes(fly).size() * 10, fly.size());
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    // One MiB of zeros must pack to less than a thousandth of its size.
    EXPECT_LT(QDAPackBytes(zeros).size() * 1000, zeros.size());
    // Data with no pair worth a table entry grows by no more than the blocks' frames.
    const std::vector<std::uint8_t> random = RandomBytes(100000, 3);
    // Random data may grow by less than 2%.
    EXPECT_LT(QDAPackBytes(random).size(), random.size() + random.size() / 50);
}

std::vector<std::uint8_t> LoadFrom(const std::vector<std::uint8_t>& Archive,
                                   const std::string& ID) {
    std::istringstream stream(std::string(Archive.begin(), Archive.end()));
    const TMemoryStream data = QDALoadDataFromStream(stream, ID);
    return std::vector<std::uint8_t>(data.Bytes().begin(), data.Bytes().end());
}

TEST(QDABuildArchive, EveryEntryReadsBack) {
    std::vector<TQDAItem> items;
    for (const TSample& sample : Samples()) {
        items.push_back({std::string(sample.Name) + ".bin", sample.Data});
    }
    // Each sample is checked in both a stored and a packed archive.
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "stored");
        const std::vector<std::uint8_t> archive = QDABuildArchive(items, packed);
        for (const TQDAItem& item : items) {
            SCOPED_TRACE(item.ID);
            EXPECT_EQ(LoadFrom(archive, item.ID), item.Data);
        }
        std::istringstream stream(std::string(archive.begin(), archive.end()));
        TQDAStreamSource source(stream);
        // Reading the directory directly checks the header's Compression field and each entry's ID
        // and Size, not just the bytes returned.
        const TQDADirectory directory = QDAReadDirectory(source);
        EXPECT_EQ(directory.Header.Compression, packed ? 1 : 0);
        ASSERT_EQ(directory.Entries.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(directory.Entries[i].ID, items[i].ID);
            EXPECT_EQ(directory.Entries[i].Size, static_cast<std::int32_t>(items[i].Data.size()));
        }
    }
}

TEST(QDABuildArchive, RefusesIDsTheReaderCouldNotTellApart) {
    const std::vector<std::uint8_t> data = Bytes("x");
    // These are refused: two IDs that differ only in case, an ID that fills all 256 bytes of the
    // field and leaves no room for a NUL, and an ID with an embedded NUL.
    const std::vector<std::vector<TQDAItem>> refused = {
        {{"fly.bmp", data}, {"FLY.BMP", data}},
        {{std::string(256, 'a'), data}},
        {{std::string("a\0b", 3), data}},
    };
    for (const std::vector<TQDAItem>& items : refused) {
        EXPECT_THROW(QDABuildArchive(items, false), std::invalid_argument);
    }
    // An ID of 255 bytes fits, and the upper-case form still finds it.
    EXPECT_EQ(LoadFrom(QDABuildArchive(std::vector<TQDAItem>{{std::string(255, 'a'), data}}, false),
                       std::string(255, 'A')),
              data);
}

TEST(QDASaveFile, ReplacesTheFileWholeOrNotAtAll) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("pikora_qda_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "out.qda";
    auto contents = [&file] {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };

    QDASaveFile(file, Bytes("first"));
    QDASaveFile(file, Bytes("second"));
    EXPECT_EQ(contents(), "second");
    // A target in a missing folder throws before anything is written.
    EXPECT_THROW(QDASaveFile(folder / "no such folder" / "out.qda", Bytes("x")), std::system_error);
    // A target that cannot be replaced (a folder) leaves no temporary file behind.
    std::filesystem::create_directories(folder / "taken.qda" / "inside");
    EXPECT_THROW(QDASaveFile(folder / "taken.qda", Bytes("x")), std::filesystem::filesystem_error);
    // The failed save must also remove its temporary file next to the target.
    EXPECT_FALSE(std::filesystem::exists(folder / "taken.qda.tmp"));
    // The earlier file is left exactly as it was.
    EXPECT_EQ(contents(), "second");

    std::filesystem::remove_all(folder);
}

}  // namespace

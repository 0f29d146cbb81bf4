#pragma once
// A new, empty folder under the system's temporary folder for one test, removed with
// everything in it when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

class TScratchFolder {
  public:
    TScratchFolder() {
        std::random_device random;
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string prefix = std::string("pikora-") + (test ? test->name() : "test") + "-";
        // A parameterised test's name holds a '/'.
        std::replace(prefix.begin(), prefix.end(), '/', '_');
        std::error_code error;
        do {
            Path_ = std::filesystem::temp_directory_path() /
                    (prefix + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(Path_, error) && !error);
        if (error) {
            ADD_FAILURE() << "cannot make a scratch folder: " << error.message();
        }
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return Path_; }

  private:
    std::filesystem::path Path_;
};

inline void WriteBytes(const std::filesystem::path& File, std::string_view Bytes) {
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    ASSERT_TRUE(out.good()) << File;
}

inline std::string ReadBytes(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#include "qdatool_commands.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "qda.h"
#include "qda_archive_writer.h"
#include "qda_directory.h"
#include "qda_file.h"
#include "qda_messages.h"
#include "shown_entry_id.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* Usage =
    "usage: qdatool pack [--bpe] OUT.qda FILE... | qdatool list ARCHIVE | "
    "qdatool extract ARCHIVE ID OUTFILE";

class EUsage : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string PathText(const std::filesystem::path& FileName) {
    const std::u8string name = FileName.u8string();
    return std::string(name.begin(), name.end());
}

// Arguments come as the platform gives them: on Windows in the ANSI code page (CP932 on the
// system's machines), elsewhere as the file system's bytes.
std::filesystem::path ArgumentPath(const std::string& Argument) {
    return std::filesystem::path(Argument);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& FileName) {
    std::error_code error;
    if (std::filesystem::is_directory(FileName, error)) {
        throw std::system_error(EISDIR, std::generic_category(),
                                "cannot read \"" + PathText(FileName) + "\"");
    }
    std::ifstream file(FileName, std::ios::binary);
    if (!file) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot open \"" + PathText(FileName) + "\"");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot read \"" + PathText(FileName) + "\"");
    }
    return bytes;
}

int Pack(std::span<const std::string> Arguments) {
    bool packed = false;
    if (!Arguments.empty() && Arguments.front() == "--bpe") {
        packed = true;
        Arguments = Arguments.subspan(1);
    }
    if (Arguments.size() < 2) {
        throw EUsage(Usage);
    }
    std::vector<TQDAItem> items;
    for (const std::string& input : Arguments.subspan(1)) {
        const std::filesystem::path file = ArgumentPath(input);
        items.push_back({file.filename().string(), ReadWholeFile(file)});
    }
    QDASaveFile(ArgumentPath(Arguments[0]), QDABuildArchive(items, packed));
    return 0;
}

int List(std::span<const std::string> Arguments, std::ostream& Out) {
    if (Arguments.size() != 1) {
        throw EUsage(Usage);
    }
    TQDAFileSource archive(ArgumentPath(Arguments[0]));
    const TQDADirectory directory = QDAReadDirectory(archive);
    for (const TQDAEntry& entry : directory.Entries) {
        Out << ShownEntryID(entry.ID) << '\t' << entry.Size << '\t' << entry.PackedSize << '\n';
    }
    return 0;
}

int Extract(std::span<const std::string> Arguments) {
    if (Arguments.size() != 3) {
        throw EUsage(Usage);
    }
    const TMemoryStream data = QDALoadData(ArgumentPath(Arguments[0]), Arguments[1]);
    QDASaveFile(ArgumentPath(Arguments[2]), data.Bytes());
    return 0;
}

// The reader's texts are CP932; a Windows console of the system shows them as they are, a
// UTF-8 terminal needs them converted.
std::string ReaderText(const EQDAError& Error) {
#ifdef _WIN32
    return Error.what();
#else
    return QDAMessageToUtf8(Error.what());
#endif
}

// One line, whatever the message holds.
void ReportFailure(std::ostream& Err, std::string Text) {
    for (char& c : Text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    Err << "qdatool: " << Text << '\n';
}

}  // namespace

int RunQDATool(std::span<const std::string> Arguments, std::ostream& Out, std::ostream& Err) {
    try {
        if (Arguments.empty()) {
            throw EUsage(Usage);
        }
        const std::string& command = Arguments.front();
        const std::span<const std::string> rest = Arguments.subspan(1);
        if (command == "pack") {
            return Pack(rest);
        }
        if (command == "list") {
            return List(rest, Out);
        }
        if (command == "extract") {
            return Extract(rest);
        }
        throw EUsage(Usage);
    } catch (const EUsage& error) {
        ReportFailure(Err, error.what());
        return ExitUsage;
    } catch (const EQDAError& error) {
        ReportFailure(Err, ReaderText(error));
        return ExitFailure;
    } catch (const std::exception& error) {
        ReportFailure(Err, error.what());
        return ExitFailure;
    }
}

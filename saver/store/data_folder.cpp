/*
 * Derives the data folder from the Documents folder and the two file paths from the data folder.
 * An empty result passes on as empty at each step.
 */
#include "data_folder.h"

#include "path_text.h"

namespace {
std::filesystem::path FileIn(const std::filesystem::path& DataFolder, const char* Name) {
    // An empty folder gives an empty path rather than a bare file name, which would resolve
    // against the working directory.
    return DataFolder.empty() ? std::filesystem::path() : DataFolder / Name;
}
}  // namespace

std::filesystem::path DataFolderIn(const std::filesystem::path& DocumentsFolder) {
    // A relative path would put the files wherever the program happens to run.
    if (DocumentsFolder.empty() || !DocumentsFolder.is_absolute()) {
        return {};
    }
    // The fixed folder name is built from UTF-8 text through PathFromUtf8.
    return DocumentsFolder / PathFromUtf8("ソラマメ舎") / "PikoraData";
}

std::filesystem::path SetteiPath(const std::filesystem::path& DataFolder) {
    return FileIn(DataFolder, "Settei.ini");
}

std::filesystem::path RecordPath(const std::filesystem::path& DataFolder) {
    return FileIn(DataFolder, "record.dat");
}

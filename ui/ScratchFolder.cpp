#include "ScratchFolder.h"

#include <cstdlib>
#include <system_error>

#include "LocalFiles.h"

std::string ScratchFolder::Folder() {
    if (folder_.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "dravolin-XXXXXX").string();
        if (ec || mkdtemp(pattern.data()) == nullptr) return {};
        folder_ = pattern;
    }
    return folder_.string() + kFolderSeparator;
}

std::string ScratchFolder::PathOf(std::string_view name) {
    const std::string folder = Folder();
    return folder.empty() ? folder : folder + std::string(name);
}

void ScratchFolder::Remove() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
}

#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// The two file-system questions every face answers the same way.

// True for an existing folder; a file of that name does not count.
inline bool LocalFolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Deletes a file; a missing file, or one that cannot be removed, is no error.
inline void DeleteLocalFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

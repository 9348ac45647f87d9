#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The file names the window works with, and the two file-system questions every face
// answers the same way.

// Appended to folder texts; a folder text that already ends in it gets nothing.
inline constexpr char kFolderSeparator = '/';

// Where the test previews and the join line's joined input go, in the current directory.
inline constexpr std::string_view kPreviewFile = "temp.wav";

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

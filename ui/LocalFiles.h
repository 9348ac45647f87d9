#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The file names the window works with, and the file-system questions every face answers
// the same way.

// Appended to folder texts; a folder text that already ends in it gets nothing.
inline constexpr char kFolderSeparator = '/';

// The name of the test previews and of the join line's joined input, in the program's own
// scratch folder.
inline constexpr std::string_view kPreviewFile = "temp.wav";

// True for an existing folder; a file of that name does not count.
inline bool LocalFolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// A path as the user should see it in full: absolute, as it stands otherwise.
inline std::string WholePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec ? path : whole.string();
}

// Whether two paths name the same file; false when either does not exist.
inline bool IsSameLocalFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program's own folder for the files it makes for itself (the test preview, the join
// line's joined input): made on first use in the system's temporary folder under a unique
// name, readable by its owner alone, and removed with what it holds when the window closes.
// Two runs never share one, and no file of the user's is ever touched.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { Remove(); }

    // The folder, with a trailing separator; empty when it cannot be made.
    std::string Folder();
    // The path of a file in the folder; empty when the folder cannot be made.
    std::string PathOf(std::string_view name);
    void Remove();

private:
    std::filesystem::path folder_;
};

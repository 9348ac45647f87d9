#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/FileStreams.h"

// The program's own folder for the files it makes for itself (the test preview, the join
// line's joined input): made on first use in the system's temporary folder under a unique
// name, readable by its owner alone, and removed with what it holds when the window closes.
// Two runs never share one, and no file of the user's is ever touched.
//
// A run that was killed cannot remove its folder, so the owner holds a lock on the file
// "lock" inside for as long as it lives: a folder of this naming whose lock is free belongs
// to a run that has ended, and RemoveAbandoned takes it away.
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

    // Removes the folders that ended runs left in the system's temporary folder: only
    // folders of this naming, owned by this user, whose lock is free; links are never
    // followed.
    static void RemoveAbandoned();

private:
    std::filesystem::path folder_;
    FileDescriptor lock_;  // held while the folder is ours
};

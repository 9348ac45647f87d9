/*
 * Checks that a scratch folder lives under TMPDIR, holds its lock while in use, and is cleared
 * away by a later run if its owner died. TemporaryFolderIs points TMPDIR at a folder of the test's
 * own, so the cleaning cannot reach the real one. Two tests call ScratchFolder directly, and the
 * last kills a real run of the program and starts another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

#include "tests/CommandFixture.h"
#include "ui/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The system's temporary folder is a scratch folder of the test's while one lives.
class TemporaryFolderIs {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    explicit TemporaryFolderIs(const fs::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderIs() {
        // An empty string stands for no earlier value, so the variable is removed again.
        if (old_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", old_.c_str(), 1);
        }
    }
    // A copy would restore the variable a second time, perhaps while another folder is in force.
    TemporaryFolderIs(const TemporaryFolderIs&) = delete;
    TemporaryFolderIs& operator=(const TemporaryFolderIs&) = delete;

private:
    std::string old_;
};

// A folder left as a run of the program leaves it: a lock file nobody holds, and a file.
void LeaveFolder(const fs::path& folder) {
    fs::create_directory(folder);
    WriteText(folder / "lock", "");
    WriteText(folder / "temp.wav", "joined");
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no set order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

using ScratchFolderRun = CommandFixture;

}  // namespace

TEST(ScratchFolder, LivesInTheTemporaryFolderWithItsLockUntilRemoved) {
    ScratchDir temporary;
    // Declared after the folder it names, so TMPDIR is restored before that folder's object is
    // destroyed.
    const TemporaryFolderIs here(temporary.Path());
    ScratchFolder scratch;
    const std::string path = scratch.PathOf("temp.wav");
    ASSERT_FALSE(path.empty());
    WriteText(path, "preview");
    const fs::path folder = fs::path(path).parent_path();
    EXPECT_EQ(folder.parent_path(), temporary.Path());
    EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"lock", "temp.wav"}));
    // A flock belongs to the open file description, so a second open conflicts with the first even
    // within one process. LOCK_NB makes it fail at once instead of waiting.
    const FileDescriptor lock(open((folder / "lock").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_NE(flock(lock.Get(), LOCK_EX | LOCK_NB), 0) << "held by its owner";
    scratch.Remove();
    EXPECT_FALSE(fs::exists(folder));
}

TEST(ScratchFolder, OnlyFoldersOfEndedRunsAreRemoved) {
    ScratchDir elsewhere;
    ScratchDir temporary;
    const TemporaryFolderIs here(temporary.Path());
    const fs::path& t = temporary.Path();
    LeaveFolder(t / "dravolin-scratch-4242-a1B2c3");  // its owner is gone
    ScratchFolder living;
    // Folder() ends in a slash, so parent_path gives the folder itself and not the one above.
    const fs::path livingFolder = fs::path(living.Folder()).parent_path();
    LeaveFolder(elsewhere.Path() / "target");
    fs::create_directory_symlink(elsewhere.Path() / "target", t / "dravolin-scratch-4243-linked");
    fs::create_directory(t / "dravolin-scratch-4244-unborn");  // made, its lock not yet
    // The name fits, but its lock is a link to a lock nobody holds. Following that link would make
    // the folder look abandoned.
    LeaveFolder(t / "dravolin-scratch-4245-locked");
    fs::remove(t / "dravolin-scratch-4245-locked/lock");
    fs::create_symlink(elsewhere.Path() / "target/lock", t / "dravolin-scratch-4245-locked/lock");
    LeaveFolder(t / "dravolin-4246-x1y2z3");      // not of this naming
    LeaveFolder(t / "dravolin-scratch-x-abcdef");  // nor this
    WriteText(t / "dravolin-scratch-4247-afile", "");
    if (geteuid() == 0) {  // only the system's administrator can give a folder away
        LeaveFolder(t / "dravolin-scratch-4248-theirs");
        ASSERT_EQ(chown((t / "dravolin-scratch-4248-theirs").c_str(), 65534, 65534), 0);
    }

    ScratchFolder::RemoveAbandoned();
    // Of all the folders made above, 4242 is the one that must be gone. The living one stays
    // because its lock is held.
    std::vector<std::string> kept = {livingFolder.filename(),      "dravolin-4246-x1y2z3",
                                     "dravolin-scratch-4243-linked", "dravolin-scratch-4244-unborn",
                                     "dravolin-scratch-4245-locked", "dravolin-scratch-4247-afile",
                                     "dravolin-scratch-x-abcdef"};
    if (geteuid() == 0) kept.push_back("dravolin-scratch-4248-theirs");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(t), kept);
    EXPECT_EQ(Names(elsewhere.Path() / "target"), (std::vector<std::string>{"lock", "temp.wav"})) << "links not followed";
    EXPECT_EQ(Names(livingFolder), std::vector<std::string>{"lock"});
}

TEST_F(ScratchFolderRun, AKilledRunsFolderGoesAtTheNextRun) {
    // The join makes its file in the scratch folder, then waits for a first input nobody writes.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "tmp");
    WriteText(dir / "join.txt", "/conv fifo 0 in.bin 0 joined.wav\n");
    const std::string temporary = "export TMPDIR='" + dir / "tmp" + "'; ";
    {
        const auto child = Start("task join.txt", temporary);
        // Once it sleeps in the kernel's fifo open, its scratch folder exists. SIGKILL cannot be
        // caught, so the child has no chance to clean up, but the kernel drops its lock.
        ASSERT_TRUE(child->WaitUntilSleepingIn("wait_for_partner"));
        child->Signal(SIGKILL);
        EXPECT_EQ(child->Wait(), -1);
    }
    ASSERT_EQ(Names(dir / "tmp").size(), 1u) << "what a killed run leaves";
    // An ordinary extraction, not another join, is enough to clear the folder, and it must leave
    // none of its own.
    EXPECT_EQ(Run("extract in.bin out.wav --end 10", temporary).status, 0);
    EXPECT_EQ(Names(dir / "tmp"), std::vector<std::string>{});
}

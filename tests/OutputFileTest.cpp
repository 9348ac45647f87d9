// How an output replaces what stands under its name: links followed to their file, open
// descriptors written through, the earlier file's rights kept, names as long as the folder
// takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/FileStreams.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Shorter than kEarlier, and small enough to fit in a pipe's buffer, so the pipe test can write it
// all before it reads.
const std::vector<char> kBytes = PatternBytes(3000);
const std::vector<char> kEarlier = PatternBytes(7000);  // longer: a file not cut to the new size shows

// Writes bytes as a whole output; false when it could not, the reason in why.
bool WriteOutput(const std::string& path, const std::vector<char>& bytes, std::string& why) {
    OutputFile out = OutputFile::Create(path);
    if (out.IsOpen()) out.Write(bytes);
    // Finish runs only on an output that opened. The reason is read after it, so that a failure
    // while finishing is reported as well.
    const bool finished = out.IsOpen() && out.Finish();
    why = out.FailureReason();
    return finished;
}

bool WriteOutput(const std::string& path, const std::vector<char>& bytes) {
    std::string why;
    return WriteOutput(path, bytes, why);
}

// The word struct is needed because the function stat hides the type of the same name. stat
// follows links, so for a link this describes the file at its end. On failure the result stays
// zeroed and the test goes on.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// Temporary files left anywhere under the folder.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    // The search goes into subfolders because a temporary file could be left beside the link or
    // beside the file it leads to.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().ends_with(".part")) names.push_back(entry.path().string());
    }
    return names;
}

}  // namespace

TEST(OutputFile, ALinkIsWrittenThroughToItsFileAndStaysALink) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        std::string name;
        std::string file;  // where the chain ends
        bool earlier;
    } cases[] = {
        {"an absolute link", {{"out.wav", "ABSOLUTE/data/real.wav"}}, "out.wav", "data/real.wav", true},
        {"relative links across folders", {{"sub/two.wav", "../one.wav"}, {"one.wav", "data/real.wav"}}, "sub/two.wav",
         "data/real.wav", true},
        {"a link to a name not written yet", {{"out.wav", "data/new.wav"}}, "out.wav", "data/new.wav", false},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        fs::create_directories(dir.Path() / "sub");
        fs::create_directories(dir.Path() / "data");
        if (c.earlier) WriteBytes(dir / c.file, kEarlier);
        for (const auto& [name, target] : c.links) {
            // The scratch folder's path is known only at run time, so the ABSOLUTE/ mark is
            // exchanged for it here. Other targets stay as written and are resolved from the
            // folder of the link: sub/two.wav leads by ../one.wav to one.wav and from there to
            // data/real.wav.
            const std::string resolved =
                target.starts_with("ABSOLUTE/") ? dir / target.substr(std::string("ABSOLUTE/").size()) : target;
            fs::create_symlink(resolved, dir / name);
        }
        ASSERT_TRUE(WriteOutput(dir / c.name, kBytes)) << c.what;
        EXPECT_EQ(ReadBytes(dir / c.file), kBytes) << c.what;
        for (const auto& [name, target] : c.links) {
            // Renaming a new file over the link itself would leave the right bytes under the name
            // but turn the link into a plain file.
            EXPECT_TRUE(fs::is_symlink(dir / name)) << c.what << ": " << name;
        }
        EXPECT_TRUE(Leftovers(dir.Path()).empty()) << c.what;
    }
}

TEST(OutputFile, AnOpenDescriptorIsWrittenThroughInPlace) {
    ScratchDir dir;
    WriteBytes(dir / "so.wav", kEarlier);
    // Opened without O_TRUNC, so the 7000 earlier bytes are still there and the output has to cut
    // them off itself.
    const int held = open((dir / "so.wav").c_str(), O_WRONLY | O_CLOEXEC);  // as a shell's > so.wav
    ASSERT_GE(held, 0);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(held);
    fs::create_symlink(descriptor, dir / "stdout");  // what /dev/stdout is
    const ino_t inode = StatOf(dir / "so.wav").st_ino;
    for (const std::string& name : {descriptor, dir / "stdout"}) {
        ASSERT_TRUE(WriteOutput(name, kBytes)) << name;
        EXPECT_EQ(ReadBytes(dir / "so.wav"), kBytes) << name << ": the earlier bytes are cut off";
        // Had the file been replaced by a new one, the held descriptor would still point to the
        // old file and its owner would never see the output.
        EXPECT_EQ(StatOf(dir / "so.wav").st_ino, inode) << name << ": the file the descriptor holds";
        EXPECT_TRUE(fs::is_symlink(dir / "stdout"));
    }
    close(held);

    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    // A pipe has no file that a rename could replace. Nobody reads yet, so this returns only
    // because the bytes fit in the pipe's buffer.
    ASSERT_TRUE(WriteOutput("/proc/self/fd/" + std::to_string(pipeEnds[1]), kBytes));
    std::vector<char> piped(kBytes.size());
    EXPECT_EQ(read(pipeEnds[0], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    EXPECT_EQ(piped, kBytes) << "a pipe behind a descriptor is written directly";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(OutputFile, AReplacedFileKeepsItsModeAndOwner) {
    ScratchDir dir;
    const std::string path = dir / "out.wav";
    const bool root = geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0604, 0660, 0444}) {
        if (mode == 0444 && !root) continue;  // refused to others, see below
        WriteBytes(path, kEarlier);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // Only root may give a file away; the new file must get the same owner back.
        if (root) {
            // Owner and group get different numbers, so mixing them up would show.
            ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
        }
        const struct stat before = StatOf(path);
        ASSERT_TRUE(WriteOutput(path, kBytes)) << std::oct << mode;
        const struct stat after = StatOf(path);
        // The earlier file still exists while its replacement is being written, so the two cannot
        // share an inode number.
        EXPECT_NE(after.st_ino, before.st_ino) << std::oct << mode << ": replaced, not written in place";
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(after.st_uid, before.st_uid) << std::oct << mode;
        EXPECT_EQ(after.st_gid, before.st_gid) << std::oct << mode;
        EXPECT_EQ(ReadBytes(path), kBytes);
    }
    // With the earlier file gone there are no rights to take over.
    fs::remove(path);
    ASSERT_TRUE(WriteOutput(path, kBytes));
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the new file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0666 & ~mask) << "a new file as the umask says";
}

namespace {

constexpr uid_t kNobody = 65534;

// Runs what as a user whose rights the modes limit: as nobody in a child process when the
// test runs as root (whose rights ignore modes), else right here. Its exit status.
int AsUnprivilegedUser(const std::function<int()>& what) {
    if (geteuid() != 0) return what();
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Status 99 is no Result, so a failed switch of user cannot pass for an outcome of
        // the test.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
        // _exit leaves without running the exit handlers or flushing the output buffers the child
        // inherited from the test program.
        _exit(what());
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all give -1, which no case
    // expects.
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The values travel as a child's exit status, so they have to be small and not negative.
enum Result { kWritten = 0, kRefused = 1, kOtherFailure = 2 };

}  // namespace

TEST(OutputFile, RightsDecideBetweenRefusingReplacingAndWritingInPlace) {
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        Result result;
        bool inPlace;
        bool onlyAsRoot;  // another user's file needs a second user
    } cases[] = {
        {"a read-only file", 0777, 0444, kRefused, false, false},
        {"a writable file in a read-only folder", 0555, 0666, kWritten, true, false},
        {"another's writable file in a sticky folder", 01777, 0666, kWritten, true, true},
    };
    for (const auto& c : cases) {
        if (c.onlyAsRoot && geteuid() != 0) continue;
        ScratchDir dir;
        // The unprivileged user has to pass through this folder to reach the file.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        const fs::path folder = dir.Path() / "folder";
        const std::string path = (folder / "out.wav").string();
        fs::create_directory(folder);
        WriteBytes(path, kEarlier);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        // The folder's mode comes last, because a user without root rights could not create the
        // file in a folder that is already read-only. In that folder no temporary file can be
        // made. In the sticky one it can, but only the owner of the file or folder, or root, may
        // rename over the file. Both leave writing in place.
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const ino_t inode = StatOf(path).st_ino;

        // Failures recorded in a child process never reach the parent's test, so the lambda checks
        // nothing itself and returns a Result.
        const int result = AsUnprivilegedUser([&] {
            std::string why;
            if (WriteOutput(path, kBytes, why)) return kWritten;
            return why == "Permission denied" ? kRefused : kOtherFailure;
        });
        chmod(folder.c_str(), 0755);  // so that the scratch folder goes
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(ReadBytes(path), c.result == kWritten ? kBytes : kEarlier) << c.what;
        // The inode stays the same when the file was written in place and also when the output was
        // refused, since then the file must be untouched.
        EXPECT_EQ(StatOf(path).st_ino == inode, c.inPlace || c.result != kWritten) << c.what;
        EXPECT_EQ(StatOf(path).st_mode & 07777, c.fileMode) << c.what;
        EXPECT_TRUE(Leftovers(dir.Path()).empty()) << c.what;
    }
}

TEST(OutputFile, ANameAsLongAsTheFolderTakesGetsATemporaryNameThatFits) {
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"255 bytes", std::string(251, 'a') + ".wav"},
        {"a cut that would fall inside a character", [] {
             std::string name;
             // Each character takes three bytes in UTF-8, so 83 of them and the extension make
             // 253.
             for (int i = 0; i < 83; ++i) name += "あ";
             return name + ".wav";  // 253 bytes
         }()},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir / c.name;
        OutputFile out = OutputFile::Create(path);
        ASSERT_TRUE(out.IsOpen()) << c.what << ": " << out.FailureReason();
        // Listed while the output is still open: the only entry is the temporary file, as nothing
        // stands under the final name before Finish.
        const std::vector<std::string> temporary = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
            return names;
        }();
        ASSERT_EQ(temporary.size(), 1u) << c.what;
        const std::string& t = temporary.front();
        EXPECT_LE(t.size(), 255u) << c.what;
        ASSERT_TRUE(t.starts_with(".") && t.ends_with(".part")) << t;
        // The sample ending only supplies its length, 22 bytes. With the leading dot that leaves
        // at most 232 bytes of a 255-byte name for the copied part.
        const std::string copied = t.substr(1, t.size() - 1 - std::string(".0123456789abcdef.part").size());
        EXPECT_TRUE(c.name.starts_with(copied)) << c.what << ": " << copied;
        // UTF-8 bytes inside a character have the form 10xxxxxx. A cut at 232 would fall one byte
        // into the 78th character, while 231 bytes are 77 whole ones.
        EXPECT_NE(static_cast<unsigned char>(c.name[copied.size()]) & 0xC0, 0x80)
            << c.what << ": cut between characters";
        out.Write(kBytes);
        ASSERT_TRUE(out.Finish()) << c.what;
        EXPECT_EQ(ReadBytes(path), kBytes) << c.what;
    }
}

TEST(OutputFile, AnOutputThatDidNotOpenTakesWritesAndFinishesAsFailed) {
    ScratchDir dir;
    OutputFile out = OutputFile::Create(dir / "missing-folder/out.wav");
    ASSERT_FALSE(out.IsOpen());
    out.Write(kBytes);  // returns: there is nowhere to hold the bytes
    EXPECT_FALSE(out.Finish());
    // The reason is still the one from Create; the later Write and Finish must not replace it.
    EXPECT_EQ(out.FailureReason(), "No such file or directory");
}

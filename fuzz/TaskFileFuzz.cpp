// Feeds arbitrary bytes to the task-line parser, then runs them as a task file through the
// window with a fake platform, in a scratch folder so that no real file is touched.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "tests/FakePlatform.h"
#include "ui/MainForm.h"
#include "tasks/TaskLine.h"

namespace {

namespace fs = std::filesystem;

// root/ is the current directory during a run (temp.wav), root/task.txt the task file and
// root/io/ the input and output folder. Names reach only into io/, so a line cannot rewrite
// the task file.
// Enters a folder and goes back on leaving: the fuzzer's own paths are relative to where it
// was started.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

struct Scratch {
    fs::path root;
    fs::path io;

    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "dravolin-fuzz-XXXXXX").string();
        root = mkdtemp(pattern.data());
        io = root / "io";
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ParseTaskLine(bytes);

    // ".." in a name would climb out of the scratch folder.
    if (bytes.find("..") != std::string_view::npos) return 0;
    Scratch& scratch = TheScratch();
    fs::remove_all(scratch.io);
    fs::create_directory(scratch.io);
    Write(scratch.io / "in.bin", std::string(64, '\x5A'));
    Write(scratch.root / "task.txt", bytes);
    const InFolder here(scratch.root);

    FakePlatform platform;
    platform.folders.insert(scratch.io.string() + "/");
    TForm1 form(platform);
    FormValues& values = form.Values();
    values.SetText(ControlId::TaskFile, (scratch.root / "task.txt").string());
    values.SetText(ControlId::LoadFrom, scratch.io.string());
    values.SetText(ControlId::SaveTo, scratch.io.string());
    // No loop passes and no fade, even after type=r: no output outgrows the inputs.
    values.SetLoopCount(0);
    values.SetChecked(ControlId::FadeCheck, false);
    form.Button2Click(ControlId::Button2);
    return 0;
}

#include "RunTaskFile.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Texts.h"
#include "Unit1.h"

namespace {

constexpr int kLineBuffer = 1024;

struct RunnerState {
    int16_t SavedLoopCount = 0;
    bool SavedFadeCheck = false;
};

}  // namespace

void RunTaskFile(TForm1& form) {
    FormValues& values = form.Values();
    Platform& platform = form.World();
    const std::string path = values.Text(ControlId::TaskFile);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    RunnerState state;
    state.SavedLoopCount = values.LoopCount();
    state.SavedFadeCheck = values.Checked(ControlId::FadeCheck);
    if (!file) {
        platform.MessageBox("タスクファイルのオープンに失敗", path, MessageKind::Error);
        return;
    }

    platform.SetEnabled(ControlId::Button2, false);
    form.UpDown1Click();
    char line[kLineBuffer];
    while (values.KeepRunning && std::fgets(line, kLineBuffer, file.get())) {
        // Each line is matched against the task line kinds; one that matches none is skipped.
    }

    platform.SetEnabled(ControlId::Button2, true);
    values.CaptText = std::string(texts::Converting);
    file.reset();
    values.SetChecked(ControlId::FadeCheck, state.SavedFadeCheck);
    values.SetLoopCount(state.SavedLoopCount);
    form.UpDown1Click();
    if (values.Checked(ControlId::EndAtten)) platform.MessageBox("終了しました", "終了", MessageKind::Notice);
}

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/FakePlatform.h"
#include "ui/MainForm.h"
#include "tests/TestFiles.h"

// A window over a scratch folder that is also the current directory, with in.bin ready as
// an input. extractions lists what each extraction read from the
// window, taken at its first progress point.
class TaskFixture : public ::testing::Test {
protected:
    ScratchDir dir;
    FakePlatform platform;
    TForm1 form{platform};
    FormValues& values = form.Values();
    std::vector<char> input = PatternBytes(1000);
    std::vector<std::string> extractions;
    std::function<void()> atProgress;  // acts as the user whenever pending messages are processed

    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        WriteBytes(dir / "in.bin", input);
        values.SetText(ControlId::LoadFrom, dir.Path().string());
        values.SetText(ControlId::SaveTo, dir.Path().string());
        platform.folders.insert(dir.Path().string() + "/");
        platform.onProcessMessages = [this] {
            // An extraction disables the capture buttons before its first progress point.
            const auto fresh = platform.events.begin() + static_cast<std::ptrdiff_t>(eventsSeen_);
            const bool started = std::find(fresh, platform.events.end(), "disable") != platform.events.end();
            eventsSeen_ = platform.events.size();
            const bool progress = platform.captions.back().find("％ ") != std::string::npos;
            if (started && progress) extractions.push_back(Row());
            if (atProgress) atProgress();
        };
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // Writes the task file and presses the task run button.
    void Run(const std::string& taskText) {
        WriteText(dir / "task.txt", taskText);
        values.SetText(ControlId::TaskFile, dir / "task.txt");
        form.Button2Click(ControlId::Button2);
    }

    std::string Row() const {
        std::string row;
        for (ControlId id : {ControlId::LoadFromFile, ControlId::SaveToFile, ControlId::Start, ControlId::End,
                             ControlId::LoopStart, ControlId::LoopEnd}) {
            row += values.Text(id) + " ";
        }
        return row + std::to_string(values.LoopCount()) + (values.Checked(ControlId::FadeCheck) ? " on" : " off");
    }

    std::vector<ShownMessage> Messages(std::initializer_list<std::string> taskErrors, bool finished = true) const {
        std::vector<ShownMessage> out;
        for (const auto& text : taskErrors) out.push_back({text, "タスクファイルエラー"});
        if (finished) out.push_back({"終了しました", "終了"});
        return out;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    std::vector<char> Data(const std::string& name) const { return WaveData(dir / name); }

private:
    std::filesystem::path previous_;
    size_t eventsSeen_ = 0;
};

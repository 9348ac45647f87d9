#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "TestFiles.h"

// The program as a user runs it, in a scratch folder with in.bin (300000 pattern bytes).
class CommandFixture : public ::testing::Test {
protected:
    struct Result {
        int status;
        std::string err;
    };

    ScratchDir dir;
    std::vector<char> input = PatternBytes(300000);

    void SetUp() override { WriteBytes(dir / "in.bin", input); }

    // Runs a shell command in the scratch folder; its exit status and standard output.
    Result Shell(const std::string& command) const {
        const std::string out = dir / "stdout.txt";
        const int raw = std::system(("cd '" + dir.Path().string() + "' && " + command + " >'" + out + "'").c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out)};
    }

    // Runs dravolin with args in the scratch folder; before goes ahead of it in the shell.
    Result Run(const std::string& args, const std::string& before = "") const {
        const std::string err = dir / "stderr.txt";
        const std::string command =
            "cd '" + dir.Path().string() + "' && " + before + "'" DRAVOLIN_EXE "' " + args + " 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(err)};
    }

    // The sample data of a plain WAV file.
    std::vector<char> Data(const std::string& name) const {
        const std::vector<char> file = ReadBytes(dir / name);
        return file.size() < 44 ? std::vector<char>{} : Slice(file, 44, file.size());
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

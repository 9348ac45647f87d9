#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "tests/TestFiles.h"

// A shell command running beside the test; killed when the test leaves it running.
class Child {
public:
    explicit Child(const std::string& command) {
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits until the program (exec'd by the shell) sleeps in the kernel function named, as
    // /proc tells: "wait_for_partner" opening a FIFO that nobody has opened the other end of,
    // "pipe_read" reading one that holds nothing yet. False when it never does.
    bool WaitUntilSleepingIn(const std::string& function) const {
        const std::string wchan = "/proc/" + std::to_string(pid_) + "/wchan";
        for (int tries = 0; tries < 6000; ++tries) {  // a minute at most: a guard, not a measure
            std::ifstream in(wchan);
            std::string where;
            if (std::getline(in, where) && where == function) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits until the program catches signal (its handler is installed), as /proc tells; false
    // when it never does.
    bool WaitUntilCatching(int signal) const {
        const std::string status = "/proc/" + std::to_string(pid_) + "/status";
        for (int tries = 0; tries < 6000; ++tries) {
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("SigCgt:") && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // Its exit status once it ends; -1 when a signal ended it, or when it has not ended within
    // a minute (it is killed then).
    int Wait() {
        for (int tries = 0; tries < 6000; ++tries) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;  // the destructor kills it
    }

private:
    pid_t pid_ = -1;
};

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

    // Starts dravolin with args in the scratch folder, its standard error to stderr.txt.
    std::unique_ptr<Child> Start(const std::string& args, const std::string& before = "") const {
        return std::make_unique<Child>("cd '" + dir.Path().string() + "' && " + before + "exec '" DRAVOLIN_EXE "' " +
                                       args + " 2>stderr.txt");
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
    std::vector<char> Data(const std::string& name) const { return WaveData(dir / name); }
};

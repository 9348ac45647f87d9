/*
 * Runs the current executable again as a child, drains its standard output through a pipe, then
 * reaps it for status and peak memory.
 */
#include "bench/ChildRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

SelfRun RunSelf(const char* argv0, const std::vector<std::string>& args) {
    int output[2];
    if (pipe(output) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        std::vector<char*> argv{const_cast<char*>(argv0)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    // While the parent holds this write end, the read loop never sees end of file.
    close(output[1]);
    SelfRun run;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = read(output[0], buffer, sizeof buffer)) > 0;) run.Output.append(buffer, got);
    close(output[0]);
    int status = 0;
    rusage usage{};
    // Waiting before draining could deadlock, with the child blocked on a full pipe.
    if (child > 0) wait4(child, &status, 0, &usage);
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Linux counts ru_maxrss in KiB: 262144 gives 256 MiB.
    run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    return run;
}

#include "CommandLine.h"

int main(int argc, char** argv) {
    if (argc <= 1) {
        char help[] = "--help";
        char* helpArgs[] = {argv[0], help, nullptr};
        return RunCommandLine(2, helpArgs);
    }
    return RunCommandLine(argc, argv);
}

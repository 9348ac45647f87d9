#include "CommandLine.h"
#include "RunWindow.h"

int main(int argc, char** argv) {
    if (argc <= 1) return RunWindow(argc, argv);
    return RunCommandLine(argc, argv);
}

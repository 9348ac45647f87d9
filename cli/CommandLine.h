#pragma once

// The command-line face: runs the subcommand named in argv and returns the exit status.
int RunCommandLine(int argc, char** argv);

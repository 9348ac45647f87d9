#pragma once

// Replaces this process by the window's program, with the same arguments and environment:
// beside this executable in the build folder, or in the install's libexec folder. Returns
// only when that fails, with the exit status, after one line on stderr.
int StartWindow(char** argv);

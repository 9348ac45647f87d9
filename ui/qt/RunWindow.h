#pragma once

// The desktop face: opens the window and runs until it is closed.
int RunWindow(int argc, char** argv);

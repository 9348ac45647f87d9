#pragma once

#include "translations/Translation.h"

// The desktop face: opens the window, with Qt's own texts in language too, and runs until it
// is closed.
int RunWindow(int argc, char** argv, Language language);

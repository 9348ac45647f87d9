#pragma once

#include <functional>
#include <string>

// Shows the text of something that went wrong unexpectedly: the main window's error box.
using ShowErrorFunction = std::function<void(const std::string& text)>;

// Runs a handler of the user's action at the event boundary: whatever escapes it goes to
// showError, so that no exception leaves a slot or an event handler (Qt would end the
// program) and the window stays usable.
void RunGuarded(const ShowErrorFunction& showError, const std::function<void()>& handler);

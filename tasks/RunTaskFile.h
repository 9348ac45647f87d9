#pragma once

class TForm1;

// Performs the task file named by TaskFile, line by line, through the window's own handlers.
void RunTaskFile(TForm1& form);

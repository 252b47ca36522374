// What the run needs from the console that differs between platforms.
#pragma once

// Whether standard output is a terminal (a console on Windows) that a person
// may be watching, rather than a file or a pipe.
bool output_is_terminal();

// Whether the run may write to that terminal now: it is in the terminal's
// foreground (always, where there is no job control, or the terminal is not
// the run's controlling terminal). A job continued in the background must
// not write into the shell's prompt line.
bool output_in_foreground();

// Waits until the user answers the pause; returns without waiting when no
// answer can come.
void pause_console();

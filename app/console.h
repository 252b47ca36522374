// What the run needs from the console that differs between platforms.
#pragma once

// Whether standard output is a terminal (a console on Windows) that a person
// may be watching, rather than a file or a pipe.
bool output_is_terminal();

// Waits until the user answers the pause; returns without waiting when no
// answer can come.
void pause_console();

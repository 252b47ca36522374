// What the run needs from the console that differs between platforms.
#pragma once

// Sets the process up for console output before anything is written.
void prepare_console();

// Waits until the user answers the pause; returns without waiting when no
// answer can come.
void pause_console();

// What the run needs from the console that differs between platforms.
#pragma once

#include <cstddef>
#include <cstdio>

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

// A write to a closed pipe (`spellcheck doc | head -1`) fails as any other
// write does, rather than end the run: on POSIX, SIGPIPE is ignored from
// here on; Windows has no such signal.
void let_writes_to_closed_pipes_fail();

// Writes all `size` bytes to standard output, through every interruption
// (a signal, a stop and continue) and every wait of an output that a parent
// left non-blocking; returns 0, or the errno value of the write that failed.
int write_output(const char* bytes, std::size_t size);

// What a write to standard output that failed with the errno value `error`
// means, as an errno value: EPIPE for a reader that went away, whatever the
// C run-time calls it (Windows' says EINVAL of a closed pipe).
int output_write_error(int error);

// Whether `stream` (standard output or standard error) is a Windows
// console. A console shows bytes through its code page, which need not be
// UTF-8, so a name's bytes would show garbled there; names go to it as text
// instead (write_name_on_console()). Never on POSIX, where a terminal shows
// the bytes of a name as they are.
bool is_windows_console(std::FILE* stream);

// Writes the file name `name` (as the program holds names: WTF-8 on Windows)
// to the console that `stream` is, as text; false when it could not, and
// then the name's bytes are the caller's to write.
bool write_name_on_console(std::FILE* stream, const char* name);

// The runs of the two programs, each the whole of its program after the
// entry point (main_posix.cc, main_windows.cc) has set the process up;
// each returns the exit status.
#pragma once

// spellcheck: the stages in order and every console line; always 0.
int count_run(int argc, char** argv);

// spellcheck-list: options, word list, each document in turn; 0 nothing
// missing, 1 some, 2 an error.
int list_run(int argc, char** argv);

// spellcheck-fix: options, word lists, each document corrected in turn; 0
// done, 1 a file not read, written or left, 2 an error of usage.
int fix_run(int argc, char** argv);

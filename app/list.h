#pragma once

// The whole run of spellcheck-list: options, word list, each document in
// turn; returns the exit status (0 nothing missing, 1 some, 2 an error).
int run_list(int argc, char** argv);

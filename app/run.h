#pragma once

// The whole run: the stages in order and every console line; returns the exit status.
int run(int argc, char** argv);

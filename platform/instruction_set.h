// The vector instruction set that the scans of the word list and of the
// document use, decided once for the process. dictionary/ and checking/ each
// map it to kernels of their own; nothing here knows of any kernel.
#pragma once

enum class instruction_set { portable, sse2, avx2, avx512 };

// Every set, slowest first.
constexpr instruction_set kInstructionSets[] = {instruction_set::portable, instruction_set::sse2,
                                                instruction_set::avx2, instruction_set::avx512};

// Whether this build and this CPU can run `set`; portable always can.
bool instruction_set_supported(instruction_set set);

// The name of a set as SPELLCHECK_SCAN spells it: "portable", "sse2", "avx2",
// "avx512".
const char* instruction_set_name(instruction_set set);

// The set the scans use: the fastest supported, unless the environment
// variable SPELLCHECK_SCAN names another supported one that is no faster.
instruction_set chosen_instruction_set();

// The choice itself, as a function of the requested name (nullptr when
// SPELLCHECK_SCAN is not set; case does not matter) and of the sets the CPU
// runs (bit 1 << set for each). An empty, unknown or unsupported name gives
// the fastest supported set.
instruction_set instruction_set_for(const char* requested, unsigned supported);

// Makes the scans use `set`, which must be supported, from now on: how tests
// and benchmarks reach each path of one program.
void choose_instruction_set(instruction_set set);

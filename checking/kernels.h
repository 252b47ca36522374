// The vector kernels of the scans, one set per instruction set, chosen once
// for the process: the scan of the word list (dictionary/scan.h), the
// classification of the document's bytes (checking/classify.h) and the sieve
// of the word list for corrections (checking/word_sieve.h).
//
// Adding an instruction set: its kernels in dictionary/scan_<set>.cc and
// checking/classify_<set>.cc (or a slower set's classify kernel, as the
// 512-bit set takes AVX2's), its entry in kernels_<family>.cc, and its name
// in SPELLCHECK_VECTOR_SETS (CMakeLists.txt). A set that CI's machine may
// lack is built once more against SIMDe for the tests (tests/simde/).
#pragma once

#include <cstddef>

#include "checking/classify.h"
#include "checking/word_sieve.h"
#include "dictionary/scan.h"

struct kernel_set {
  const char* name;          // as SPELLCHECK_SCAN spells it: "portable", "sse2", "avx2", "avx512"
  bool (*supported)();       // whether this CPU runs the set
  scan_kernel scan;
  classify_kernel classify;  // nullptr: the document is classified byte by byte
  sieve_kernel sieve;        // the first pass of a search for corrections
};

// Every set of this build, slowest first; the first is the portable one,
// which every CPU runs.
struct kernel_table {
  const kernel_set* sets;
  std::size_t count;
  const kernel_set* begin() const { return sets; }
  const kernel_set* end() const { return sets + count; }
};
kernel_table kernel_sets();

// The set the scans use: the fastest supported, unless the environment
// variable SPELLCHECK_SCAN names another supported one, which can only be
// slower.
const kernel_set& chosen_kernels();

// The choice itself, as a function of the requested name (nullptr when
// SPELLCHECK_SCAN is not set; case does not matter) and of which sets the CPU
// runs (`supported`, called with each). An empty, unknown or unsupported name
// gives the fastest supported set.
const kernel_set& kernels_for(const char* requested, bool (*supported)(const kernel_set&));

// Makes the scans use `set`, which must be supported, from now on: how tests
// and benchmarks reach each path of one program.
void choose_kernels(const kernel_set& set);

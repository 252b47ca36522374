// The kernels of the scans, one set per instruction set, chosen once for
// the process: the scan of the word list (kernels/scan.h), the
// classification of the document's bytes (kernels/classify.h) and the sieve
// of the word list for corrections (kernels/sieve.h), for one word or for a
// batch of up to kSieveBatch words a pass.
//
// A set's sources are kernels/<family>/<set>/, its features one list in its
// target.h, which its code is compiled for and its CPU check asks for; its
// entry is in kernels/<family>/table.cc, and its name in
// SPELLCHECK_VECTOR_SETS (CMakeLists.txt). A set that CI's machine may lack
// is built once more against SIMDe for the tests (tests/simde/).
#pragma once

#include <cstddef>

#include "kernels/classify.h"
#include "kernels/sieve.h"
#include "kernels/scan.h"

struct kernel_set {
  const char* name;          // as SPELLCHECK_SCAN spells it: "portable", "sse2", "avx2", "avx512"
  const char* features;      // what its code is compiled for, as a target attribute lists it
  scan_kernel scan;
  classify_kernel classify;  // nullptr: the document is classified byte by byte
  sieve_kernel sieve;        // the first pass of a search for corrections
  sieve_batch_kernel sieve_batch;  // the same for several words at once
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

// Whether this CPU and its system run `set`: every feature it is compiled
// for. Read once per process.
bool runs_here(const kernel_set& set);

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

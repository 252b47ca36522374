#include "kernels/kernels.h"

#include <cctype>
#include <cstdlib>

namespace {

bool same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

const kernel_set*& current() {
  static const kernel_set* set = &kernels_for(std::getenv("SPELLCHECK_SCAN"), runs_here);
  return set;
}

}  // namespace

// SPELLCHECK_SCAN can only slow the program down, to compare the paths: the
// sets are listed slowest first, so a supported one is never faster than the
// fastest supported.
const kernel_set& kernels_for(const char* requested, bool (*supported)(const kernel_set&)) {
  const kernel_table table = kernel_sets();
  const kernel_set* best = table.begin();
  for (const kernel_set& set : table)
    if (supported(set)) best = &set;
  if (requested == nullptr) return *best;
  for (const kernel_set& set : table)
    if (same_name(requested, set.name) && supported(set)) return set;
  return *best;
}

const kernel_set& chosen_kernels() { return *current(); }

void choose_kernels(const kernel_set& set) { current() = &set; }

/*
 * Gathers the sets that can run here into a bit mask, weighs the name in the environment against
 * it, and keeps the result in one variable that later calls read or overwrite.
 */
#include "platform/instruction_set.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

unsigned bit(instruction_set set) { return 1u << static_cast<unsigned>(set); }

bool same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // Equal only when both strings end together: "avx" against "avx2" stops at NUL against '2' and
  // fails.
  return *a == *b;
}

instruction_set decide_instruction_set() {
  unsigned supported = 0;
  for (instruction_set set : kInstructionSets)
    if (instruction_set_supported(set)) supported |= bit(set);
  return instruction_set_for(std::getenv("SPELLCHECK_SCAN"), supported);
}

instruction_set& current_set() {
  // Initialized on the first call, even one from choose_instruction_set(), so later changes to
  // SPELLCHECK_SCAN go unseen.
  static instruction_set set = decide_instruction_set();
  return set;
}

}  // namespace

const char* instruction_set_name(instruction_set set) {
  switch (set) {
    case instruction_set::portable: return "portable";
    case instruction_set::sse2: return "sse2";
    case instruction_set::avx2: return "avx2";
    case instruction_set::avx512: return "avx512";
  }
  return "portable";
}

// SPELLCHECK_SCAN can only slow the program down, to compare the paths: the
// sets are listed slowest first, so a supported one is never faster than the
// fastest supported.
instruction_set instruction_set_for(const char* requested, unsigned supported) {
  instruction_set best = instruction_set::portable;
  // The last supported set wins: mask 0b0111 ends at avx2.
  for (instruction_set set : kInstructionSets)
    if ((supported & bit(set)) != 0) best = set;
  if (requested == nullptr) return best;
  // With that mask "SSE2" returns sse2, while "avx512" matches by name but lacks its bit and falls
  // through to avx2.
  for (instruction_set set : kInstructionSets)
    if (same_name(requested, instruction_set_name(set)) && (supported & bit(set)) != 0) return set;
  return best;
}

instruction_set chosen_instruction_set() { return current_set(); }

void choose_instruction_set(instruction_set set) { current_set() = set; }

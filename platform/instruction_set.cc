#include "platform/instruction_set.h"

#include <cstdlib>
#include <cstring>

namespace {

// SPELLCHECK_SCAN can only slow the program down, to compare the paths; a
// name it does not know, or a set this CPU cannot run, leaves the fastest.
instruction_set decide_instruction_set() {
  instruction_set best = instruction_set::portable;
  for (instruction_set set : kInstructionSets)
    if (instruction_set_supported(set)) best = set;
  const char* wanted = std::getenv("SPELLCHECK_SCAN");
  if (wanted == nullptr) return best;
  for (instruction_set set : kInstructionSets) {
    if (std::strcmp(wanted, instruction_set_name(set)) == 0 && instruction_set_supported(set) &&
        static_cast<int>(set) <= static_cast<int>(best))
      return set;
  }
  return best;
}

instruction_set& current_set() {
  static instruction_set set = decide_instruction_set();
  return set;
}

}  // namespace

const char* instruction_set_name(instruction_set set) {
  switch (set) {
    case instruction_set::portable: return "portable";
    case instruction_set::sse2: return "sse2";
    case instruction_set::avx2: return "avx2";
  }
  return "portable";
}

instruction_set chosen_instruction_set() { return current_set(); }

void choose_instruction_set(instruction_set set) { current_set() = set; }

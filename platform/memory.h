// Running a step that may need more memory than there is.
#pragma once

#include <new>
#include <stdexcept>

// Runs `step` and says whether it had the memory it needed: false when the
// standard library said it had not, by std::bad_alloc (memory ran out) or
// std::length_error (a string or vector would outgrow what it can hold).
template <typename Step>
bool with_memory(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

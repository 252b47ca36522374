/*
 * Formats numbers for the output buffer and messages for standard error, where a console is
 * offered the name as text first and gets its plain bytes if that fails.
 */
#include "app/list_output.h"

#include <charconv>

char list_output::buffer_[1 << 16];

void write_number(list_output& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so to_chars cannot run out of room here.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.write(digits, static_cast<std::size_t>(end - digits));
}

void complain(const char* name, const char* reason) {
  static const bool on_console = is_windows_console(stderr);
  if (!on_console) {
    std::fprintf(stderr, "%s: %s: %s\n", kListName, name, reason);
    return;
  }
  std::fprintf(stderr, "%s: ", kListName);
  if (!write_name_on_console(stderr, name)) std::fputs(name, stderr);
  std::fprintf(stderr, ": %s\n", reason);
}

void complain(const char* name, int error) { complain(name, std::strerror(error)); }

int write_failure(const list_output& out) {
  std::fprintf(stderr, "%s: write error: %s\n", kListName, std::strerror(out.error()));
  return 2;
}


// The substring scan behind dictionary_contains(), with one kernel per
// instruction set. Kernels are chosen once per process; tests and benchmarks
// may call any supported one directly.
#pragma once

#include <cstddef>
#include <string_view>

// The bytes of the token that a kernel compares at many positions at once,
// and where they stand in the token. A position of the text is a candidate
// only where the first `count` probes all match; the whole token is compared
// only there. All three are always valid bytes of the token at their offsets.
struct scan_probes {
  std::size_t offset[3];
  unsigned char byte[3];
  int count;         // 2 or 3: how many probes the vector kernels compare
  bool cover_token;  // those probes are every byte of the token: no comparison needed
};

// Picks the token's rarest bytes as probes. Needs 1 <= token.size().
scan_probes choose_probes(std::string_view token);

// A kernel: is `token` (1 <= size <= text size) in `text`? All give the same answers.
using scan_kernel = bool (*)(const unsigned char* text, std::size_t text_size,
                             const unsigned char* token, std::size_t token_size,
                             const scan_probes& probes);

enum class scan_path { portable, sse2, avx2 };

bool scan_portable(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                   std::size_t token_size, const scan_probes& probes);
bool scan_sse2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
bool scan_avx2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);

// Whether this build and this CPU can run `path`.
bool scan_path_supported(scan_path path);

// The path dictionary_contains() uses: the fastest supported, unless the
// environment variable SPELLCHECK_SCAN names a slower supported one
// ("portable", "sse2").
scan_path chosen_scan_path();

// The name of a path as SPELLCHECK_SCAN spells it.
const char* scan_path_name(scan_path path);

// dictionary_contains() with a given kernel.
bool dictionary_contains_with(scan_kernel kernel, std::string_view dictionary_text,
                              std::string_view token);

// dictionary_contains() on a given path, which must be supported.
bool dictionary_contains_on(scan_path path, std::string_view dictionary_text,
                            std::string_view token);

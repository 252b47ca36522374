#include "dictionary/scan.h"

#include <cstdlib>
#include <cstring>

#include "dictionary/scan_cpu.h"

namespace {

// How common each byte is in English word lists, from 26 (the most common
// letter, s) down to 1 (j); everything else counts as rare. Tokens are
// lowered and lose their punctuation before the lookup, so lower-case letters
// are nearly all that probes ever choose between. The ranking only decides
// speed: any choice of probes gives the same answers.
constexpr char kLettersByFrequency[] = "seianrtolcdugpmhbyfkvwzxqj";

struct commonness_table {
  unsigned char of[256];
};

constexpr commonness_table make_commonness() {
  commonness_table table{};
  for (int i = 0; i < 26; ++i)
    table.of[static_cast<unsigned char>(kLettersByFrequency[i])] = static_cast<unsigned char>(26 - i);
  return table;
}

constexpr commonness_table kCommonness = make_commonness();

scan_path decide_scan_path() {
  scan_path best = scan_path::portable;
  if (scan_path_supported(scan_path::sse2)) best = scan_path::sse2;
  if (scan_path_supported(scan_path::avx2)) best = scan_path::avx2;
  const char* wanted = std::getenv("SPELLCHECK_SCAN");
  if (wanted == nullptr) return best;
  for (scan_path path : {scan_path::portable, scan_path::sse2, scan_path::avx2}) {
    if (std::strcmp(wanted, scan_path_name(path)) == 0 && scan_path_supported(path) &&
        static_cast<int>(path) <= static_cast<int>(best))
      return path;
  }
  return best;
}

}  // namespace

// The three rarest positions, rarest first (the portable kernel searches for
// the first probe alone). Ties go to the earlier position. Tokens shorter than
// three bytes repeat a probe, which changes nothing but the work done.
scan_probes choose_probes(std::string_view token) {
  const std::size_t size = token.size();
  std::size_t chosen[3] = {0, 0, 0};
  std::size_t count = 0;
  for (; count < 3 && count < size; ++count) {
    std::size_t best = size;
    for (std::size_t i = 0; i < size; ++i) {
      bool taken = false;
      for (std::size_t k = 0; k < count; ++k) taken = taken || chosen[k] == i;
      if (taken) continue;
      if (best == size || kCommonness.of[static_cast<unsigned char>(token[i])] <
                              kCommonness.of[static_cast<unsigned char>(token[best])])
        best = i;
    }
    chosen[count] = best;
  }
  for (std::size_t k = count; k < 3; ++k) chosen[k] = chosen[0];

  scan_probes probes{};
  for (int k = 0; k < 3; ++k) {
    probes.offset[k] = chosen[k];
    probes.byte[k] = static_cast<unsigned char>(token[chosen[k]]);
  }
  probes.cover_token = size <= 3;
  return probes;
}

const char* scan_path_name(scan_path path) {
  switch (path) {
    case scan_path::portable: return "portable";
    case scan_path::sse2: return "sse2";
    case scan_path::avx2: return "avx2";
  }
  return "portable";
}

scan_path chosen_scan_path() {
  static const scan_path path = decide_scan_path();
  return path;
}

bool dictionary_contains_on(scan_path path, std::string_view dictionary_text,
                            std::string_view token) {
  if (token.empty()) return true;
  if (token.size() > dictionary_text.size()) return false;
  return kernel_for(path)(reinterpret_cast<const unsigned char*>(dictionary_text.data()),
                          dictionary_text.size(),
                          reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                          choose_probes(token));
}

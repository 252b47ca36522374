// The rules spelled out the plain way, for tests and fuzz targets to check
// the program against: whitespace-separated tokens, the 25 characters
// erased, A to Z lowered, and a plain substring search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/edit_cost.h"
#include "dictionary/suggest.h"

inline std::string reference_normalise(std::string_view token) {
  const std::string_view stripped = "()/\"'!@#$%^&*-+=,.?`~[]{}";
  std::string out;
  for (char c : token) {
    if (stripped.find(c) != std::string_view::npos) continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

inline bool reference_contains(std::string_view text, std::string_view token) {
  return text.find(token) != std::string_view::npos;
}

// The whitespace-separated tokens of `document`, each with its line (from 1).
struct reference_token {
  std::string_view bytes;
  std::size_t line;
};

inline std::vector<reference_token> reference_tokens(std::string_view document) {
  const std::string_view space = " \t\n\v\f\r";
  std::vector<reference_token> tokens;
  std::size_t at = 0, counted = 0, line = 1;
  while ((at = document.find_first_not_of(space, at)) != std::string_view::npos) {
    std::size_t end = std::min(document.find_first_of(space, at), document.size());
    line += static_cast<std::size_t>(std::count(document.begin() + static_cast<std::ptrdiff_t>(counted),
                                                document.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    tokens.push_back({document.substr(at, end - at), line});
    at = end;
  }
  return tokens;
}

inline bool reference_missing_token(std::string_view dictionary_text, std::string_view token) {
  return !reference_contains(dictionary_text, reference_normalise(token));
}

// How many tokens of `document` are not in `dictionary_text`.
inline std::int64_t reference_count(std::string_view dictionary_text, std::string_view document) {
  std::int64_t count = 0;
  for (const reference_token& token : reference_tokens(document))
    count += reference_missing_token(dictionary_text, token.bytes);
  return count;
}

// One told token written down for comparing: "LINE:BYTES", and "..." after
// a shortened one.
inline std::string listed_form(std::size_t line, std::string_view bytes, bool shortened) {
  return std::to_string(line) + ":" + std::string(bytes) + (shortened ? "..." : "");
}

// The missing tokens of `document` as spellcheck-list writes them, each in
// listed_form(): the token's bytes as they stand, or, for one longer than
// `shortened_at` bytes, its first `shortened_at` bytes (fewer when that
// would cut a UTF-8 character) and "...".
inline std::vector<std::string> reference_missing(std::string_view dictionary_text,
                                                  std::string_view document,
                                                  std::size_t shortened_at) {
  std::vector<std::string> missing;
  for (const reference_token& token : reference_tokens(document)) {
    if (!reference_missing_token(dictionary_text, token.bytes)) continue;
    std::string_view shown = token.bytes;
    const bool shortened = shown.size() > shortened_at;
    if (shortened) {
      std::size_t cut = shortened_at;
      while (cut > shortened_at - 3 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
      shown = shown.substr(0, cut);
    }
    missing.push_back(listed_form(token.line, shown, shortened));
  }
  return missing;
}

// ---------------------------------------------------------------------------
// Corrections.

// The optimal string alignment distance by the whole table: insertions,
// deletions, substitutions and swaps of neighbours, each one edit, no
// substring edited twice.
inline unsigned reference_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<unsigned>> d(a.size() + 1, std::vector<unsigned>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<unsigned>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<unsigned>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

struct reference_correction {
  std::string word;
  unsigned edits;
  unsigned cost;
  std::size_t place;
  bool whole;  // some run of the text is the form as it stands
  bool operator==(const reference_correction& o) const {
    return word == o.word && edits == o.edits && cost == o.cost && place == o.place &&
           whole == o.whole;
  }
};

// The bytes of `form` that the sieve counts as foreign for `word`: a byte
// that the word lacks, a first byte that none of the word's first three
// is, a last byte that none of its last three is; each byte once.
inline unsigned reference_foreign(std::string_view word, std::string_view form) {
  const std::string_view head = word.substr(0, 3);
  const std::string_view tail = word.substr(word.size() < 3 ? 0 : word.size() - 3);
  unsigned foreign = 0;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const char b = form[i];
    foreign += word.find(b) == std::string_view::npos ||
               (i == 0 && head.find(b) == std::string_view::npos) ||
               (i + 1 == form.size() && tail.find(b) == std::string_view::npos);
  }
  return foreign;
}

// Every whitespace-free run of `text`, in its lookup form, that the text
// holds, once each, within two edits of `word`; ranked by the program's own
// cost (plus kInnerCost for a form that no run is as it stands), a form that
// some run is before one that none is, the shorter, then by place. When
// fewer than kFarBelow of them are a run as it stands and `word` is long
// enough, the runs that
// are their own lookup form, start with word's first byte, are three (or
// four) edits away, with at most two
// foreign bytes and no shorter than each foreign byte's edit leaves them, at
// kFarLeast or more, ranked among them. The first `wanted`.
inline std::vector<reference_correction> reference_corrections(std::string_view text,
                                                               std::string_view word,
                                                               std::size_t wanted) {
  std::vector<reference_correction> found, far;
  if (word.empty() || word.size() > kLongestCorrected) return found;
  const unsigned farthest =
      word.size() >= kFourEditsFrom ? 4 : word.size() >= kThreeEditsFrom ? 3 : 2;
  const std::string_view space = " \t\n\v\f\r";
  const std::vector<reference_token> runs = reference_tokens(text);
  auto listed = [](const std::vector<reference_correction>& list, const std::string& form) {
    return std::any_of(list.begin(), list.end(),
                       [&](const reference_correction& o) { return o.word == form; });
  };
  for (std::size_t at = 0; (at = text.find_first_not_of(space, at)) != std::string_view::npos;) {
    const std::size_t end = std::min(text.find_first_of(space, at), text.size());
    const std::string_view run = text.substr(at, end - at);
    const std::string form = reference_normalise(run);
    const std::size_t place = at;
    at = end;
    if (form.empty() || !reference_contains(text, form)) continue;
    const unsigned edits = reference_distance(word, form);
    if (edits > 2) {
      const unsigned foreign = reference_foreign(word, form);
      if (edits <= farthest && form == run && form[0] == word[0] && foreign <= 2 &&
          form.size() + farthest >= word.size() + foreign && !listed(far, form))
        far.push_back({form, edits, std::max(correction_cost(word, form), kFarLeast), place, true});
      continue;
    }
    if (listed(found, form)) continue;
    const bool whole = std::any_of(runs.begin(), runs.end(),
                                   [&](const reference_token& r) { return r.bytes == form; });
    found.push_back(
        {form, edits, correction_cost(word, form) + (whole ? 0 : kInnerCost), place, whole});
  }
  // Far words count only against the near words that some run is as it
  // stands: the whole ones.
  const auto standing = std::count_if(found.begin(), found.end(),
                                      [](const reference_correction& c) { return c.whole; });
  if (static_cast<std::size_t>(standing) < kFarBelow)
    found.insert(found.end(), far.begin(), far.end());
  std::sort(found.begin(), found.end(),
            [](const reference_correction& a, const reference_correction& b) {
              if (a.cost != b.cost) return a.cost < b.cost;
              if (a.whole != b.whole) return a.whole;
              if (a.word.size() != b.word.size()) return a.word.size() < b.word.size();
              return a.place < b.place;
            });
  if (found.size() > std::min(wanted, kMostCorrections))
    found.resize(std::min(wanted, kMostCorrections));
  return found;
}

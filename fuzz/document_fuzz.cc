// A whole document scan fed to the scanner in pieces of random sizes, on
// every instruction set this CPU runs and every emulated kernel, against a
// count made the plain way.
// Input: one byte giving the dictionary text's length (below 128, the length
// itself; from 128, 128 more in steps of 64, so that word lists of several
// kilobytes are reached and tokens are held well past the token buffer's
// first 256 bytes, where its growth, its cap at the list's length and a
// token too long to be found meet), that text, then the document; the piece
// sizes come from a generator seeded by the input. The same pieces are fed
// to a scan that lists what it counts: the tokens it tells must be the
// plain-way listing, as many as the count, each at the column its offset
// gives.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checking/list_sink.h"
#include "checking/document_scan.h"
#include "kernels/kernels.h"
#include "tests/reference.h"
#include "tests/simde/emulated_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t wanted = data[0] < 128 ? data[0] : 128 + (data[0] - 128u) * 64;
  std::size_t length = std::min<std::size_t>(wanted, size - 1);
  std::string dictionary(reinterpret_cast<const char*>(data + 1), length);
  std::string document(reinterpret_cast<const char*>(data + 1 + length), size - 1 - length);
  const std::int64_t expected = reference_count(dictionary, document);
  const std::vector<std::string> expected_list =
      reference_missing(dictionary, document, kShortenedToken);
  // The column of each missing token: the bytes of its line before it, and 1.
  std::vector<std::uint64_t> expected_columns;
  for (const reference_token& token : reference_tokens(document)) {
    if (!reference_missing_token(dictionary, token.bytes)) continue;
    const std::size_t offset = static_cast<std::size_t>(token.bytes.data() - document.data());
    const std::size_t newline = document.rfind('\n', offset);
    expected_columns.push_back(offset - (newline == std::string::npos ? 0 : newline + 1) + 1);
  }
  struct told_tokens {
    std::vector<std::string> listed;
    std::vector<std::uint64_t> columns;
  };
  missing_list record{[](void* context, const missing_token& token) {
                        auto& told = *static_cast<told_tokens*>(context);
                        told.listed.push_back(listed_form(
                            token.line, std::string_view(token.bytes, token.size), token.shortened));
                        told.columns.push_back(token.column);
                        return true;
                      },
                      nullptr};

  std::uint32_t seed = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
  auto check = [&](const kernel_set& set) {
    choose_kernels(set);
    std::uint32_t state = seed | 1;
    told_tokens told;
    record.context = &told;
    counting_sink count;
    document_scan<counting_sink> scan(make_word_list(dictionary), count);
    listing_sink list(record);
    document_scan<listing_sink> listing(make_word_list(dictionary), list);
    std::size_t at = 0;
    while (at < document.size()) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Mostly small pieces, sometimes larger than the 64-byte windows.
      std::size_t piece = state % 8 == 0 ? state % 300 : state % 9;
      piece = std::min(piece, document.size() - at);
      scan.feed(document.data() + at, piece);
      listing.feed(document.data() + at, piece);
      at += piece;
    }
    scan.finish();
    listing.finish();
    if (count.issue_count() != expected) std::abort();
    if (list.issue_count() != expected || told.listed != expected_list) std::abort();
    if (told.columns != expected_columns) std::abort();
  };
  for (const kernel_set& set : kernel_sets())
    if (runs_here(set)) check(set);
  // The kernels built against an emulation, for CPUs without their sets.
  for (const kernel_set& set : emulated_kernel_sets()) check(set);
  return 0;
}

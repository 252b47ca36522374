// The sieve kernels against what kernels/sieve.h promises: every word that
// the pattern passes handed over, whole and in list order, on every
// instruction set. A kernel may hand over more; these tests look for one
// that hands over fewer, or a piece of a word, or a word twice.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels/bytes.h"
#include "kernels/sieve.h"
#include "tests/each_instruction_set.h"

namespace {

// The pattern for `typed` (a lookup form), as the contract describes it,
// with a window of `reach` bytes either way, and outside two bytes only
// words that start with `far_first` (256: any).
sieve_pattern pattern_for(const std::string& typed, std::size_t reach, unsigned far_first) {
  sieve_pattern p;
  p.typed = reinterpret_cast<const unsigned char*>(typed.data());
  p.typed_size = typed.size();
  for (std::size_t f = 0; f < 3; ++f) {
    p.shortest[f] = typed.size() + f > reach + 1 ? typed.size() + f - reach : 1;
    p.near_shortest[f] = typed.size() + f > 3 ? typed.size() + f - 2 : 1;
  }
  p.longest = typed.size() + reach;
  p.near_longest = typed.size() + 2;
  p.far_first = far_first;
  std::memset(p.in_word, 0, sizeof p.in_word);
  std::memset(p.in_head, 0, sizeof p.in_head);
  std::memset(p.in_tail, 0, sizeof p.in_tail);
  std::memset(p.dropped, 0, sizeof p.dropped);
  auto by_halves = [](unsigned char* table, unsigned char b) {
    table[b & 15] = static_cast<unsigned char>(table[b & 15] | 1u << ((b >> 4) & 7));
  };
  for (int b = 0; b < 256; ++b) {
    const unsigned char kind = kByteTable.kind[b];
    p.kind[b] = kind == kSpace ? kSieveSpace : kind == kDrop ? kSieveDrop : kSieveForeign;
    if (kind == kDrop) by_halves(p.dropped, static_cast<unsigned char>(b));
  }
  const std::size_t m = typed.size();
  for (std::size_t i = 0; i < m; ++i) {
    const unsigned char b = static_cast<unsigned char>(typed[i]);
    const unsigned char kinds =
        static_cast<unsigned char>((i < 3 ? kSieveHead : 0) | (i + 3 >= m ? kSieveTail : 0));
    for (const unsigned char c : {b, is_lower_letter(b) ? static_cast<unsigned char>(b - 32) : b}) {
      p.kind[c] = static_cast<unsigned char>((p.kind[c] & ~kSieveForeign) | kinds);
      by_halves(p.in_word, c);
      if (kinds & kSieveHead) by_halves(p.in_head, c);
      if (kinds & kSieveTail) by_halves(p.in_tail, c);
    }
  }
  return p;
}

struct word_at {
  std::size_t at, size;
  bool operator==(const word_at& o) const { return at == o.at && size == o.size; }
};

// The words of `text` that `p` passes, one byte at a time.
std::vector<word_at> passing(const std::string& text, const sieve_pattern& p) {
  std::vector<word_at> words;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (p.kind[t[i]] & kSieveSpace) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !(p.kind[t[end]] & kSieveSpace)) ++end;
    std::size_t foreign = 0, drops = 0;
    for (std::size_t k = i; k < end; ++k) {
      const unsigned char kind = p.kind[t[k]];
      if (kind & kSieveDrop) {
        ++drops;
      } else if ((kind & kSieveForeign) || (k == i && !(kind & kSieveHead)) ||
                 (k + 1 == end && !(kind & kSieveTail))) {
        ++foreign;
      }
    }
    const std::size_t length = end - i - drops;
    if (foreign <= 2 && length >= p.shortest[foreign] && length <= p.longest &&
        ((length >= p.near_shortest[foreign] && length <= p.near_longest) ||
         p.far_first > 255 || t[i] == p.far_first))
      words.push_back({i, end - i});
    i = end;
  }
  return words;
}

struct handed {
  const unsigned char* text;
  std::vector<word_at> words;
};

void take(void* context, const unsigned char* word, std::size_t size) {
  handed& h = *static_cast<handed*>(context);
  h.words.push_back({static_cast<std::size_t>(word - h.text), size});
}

// Fails unless `sieve` hands over every word that passes, each a whole word
// of the text, in order, once.
void expect_sieve_passes(sieve_kernel sieve, const std::string& text, const std::string& typed,
                         std::size_t reach, const std::string& what, unsigned far_first = 256) {
  const sieve_pattern p = pattern_for(typed, reach, far_first);
  handed h{reinterpret_cast<const unsigned char*>(text.data()), {}};
  sieve(h.text, text.size(), p, take, &h);
  const std::vector<word_at> wanted = passing(text, p);
  auto space_at = [&](std::size_t k) {
    return (p.kind[static_cast<unsigned char>(text[k])] & kSieveSpace) != 0;
  };
  std::size_t next = 0;
  for (const word_at& w : h.words) {
    ASSERT_TRUE(w.size > 0 && w.at + w.size <= text.size() && (w.at == 0 || space_at(w.at - 1)) &&
                (w.at + w.size == text.size() || space_at(w.at + w.size)))
        << what << ": [" << text.substr(w.at, w.size) << "] at " << w.at << " is not a whole word";
    ASSERT_GE(w.at, next) << what << ": [" << text.substr(w.at, w.size) << "] out of order";
    next = w.at + w.size;
  }
  std::size_t k = 0;
  for (const word_at& w : wanted) {
    while (k < h.words.size() && h.words[k].at < w.at) ++k;
    ASSERT_TRUE(k < h.words.size() && h.words[k] == w)
        << what << ": typed [" << typed << "], reach " << reach << ": ["
        << text.substr(w.at, w.size) << "] at " << w.at << " of " << text.size()
        << " not handed over";
  }
}

class sieve_kernels : public each_instruction_set {};

// Every byte value inside a word that passes only if that byte is read
// right: "qgar" + c + "denz" has two foreign bytes (q, z) and the longest
// form, so that a dropped character taken for a foreign one, or counted in
// the length, puts it out; each at every place in a 64-byte block, between
// words with three foreign bytes, and at the text's end.
TEST_P(sieve_kernels, every_byte_in_a_word_at_the_edge) {
  for (int c = 0; c < 256; ++c) {
    if (kByteTable.kind[c] == kSpace) continue;
    const std::string word = "qgar" + std::string(1, static_cast<char>(c)) + "denz";
    for (std::size_t at = 0; at < 64; ++at) {
      std::string text(at, 'x');
      text += "\n" + word + "\nxyzgarden\n";
      const std::string what = "byte " + std::to_string(c) + " at " + std::to_string(at);
      expect_sieve_passes(kernels().sieve, text, "garden", 2, what);
      expect_sieve_passes(kernels().sieve, text.substr(0, at + 1 + word.size()), "garden", 2,
                          what + ", ending the text");
    }
  }
}

// Words with exactly two foreign bytes (and a capital or a dropped
// character), alone among words with three, at every place of a block: a
// first pass that rules out a block on a count of two drops them.
TEST_P(sieve_kernels, two_foreign_bytes_alone_in_a_block) {
  const std::string words[] = {"gxrdyn",  "xgardeny", "GaRdXyN",   "g'xrd-yn",
                               "xGarden", "gardenxy", "xy-garden", "(gzrdqn)"};
  for (const std::string& word : words) {
    for (std::size_t at = 0; at < 130; ++at) {
      std::string text;
      while (text.size() < at) text += "qqqq\n";
      text.resize(at);
      if (!text.empty()) text.back() = '\n';
      text += word + "\n";
      while (text.size() < 300) text += "qqqqq\n";
      expect_sieve_passes(kernels().sieve, text, "garden", 2, word + " at " + std::to_string(at));
    }
  }
}

// Words of every length around the window, with none, one and two foreign
// bytes, at every place of a block: the shortest and the longest that pass
// must be handed over, by each kernel's measure of length.
TEST_P(sieve_kernels, lengths_at_the_edges_of_the_window) {
  for (const std::string typed : {"garden", "ab", "internationalization"}) {
    for (std::size_t reach : {2u, 3u, 4u}) {
      std::string list;
      for (std::size_t length = 1; length <= typed.size() + reach + 1; ++length) {
        for (std::size_t foreign = 0; foreign <= 2 && foreign < length; ++foreign) {
          std::string word(length, typed[1]);
          word.front() = typed.front();
          if (length > 1) word.back() = typed.back();
          // Foreign bytes in the middle, or at the ends of the shortest.
          for (std::size_t k = 0; k < foreign; ++k)
            word[length / 2 - (k < length / 2 ? k : 0)] = 'q';
          list += word + "\n";
        }
      }
      for (std::size_t at = 0; at < 64; ++at) {
        expect_sieve_passes(kernels().sieve, std::string(at, '\n') + list, typed, reach,
                            "at " + std::to_string(at));
        // With far words held to the typed word's first byte, which every
        // word here starts with: the same words still pass.
        expect_sieve_passes(kernels().sieve, std::string(at, '\n') + list, typed, reach,
                            "at " + std::to_string(at) + ", far first",
                            static_cast<unsigned char>(typed[0]));
      }
    }
  }
}

// Random lists over alphabets that mix the word's letters, others, capitals,
// dropped characters, every whitespace byte and bytes of 0x80 and above;
// short lists and long ones (the portable kernel looks bytes up by pairs in
// a long one, unless a block has a byte of 0x80 or above), windows of two
// and of three edits.
TEST_P(sieve_kernels, as_byte_by_byte) {
  std::mt19937 random(39);
  const std::string alphabets[] = {"gardenxq\n",  "gardenGARDENxz' \n", "garden-.()/\t\r\n\v\f ",
                                   "gardn\xE9\x89\xC3\xC9\xA9\x10 \n", "abcdefghijklmnopqrstuvwxyz\n",
                                   "gardeny\n\n\n"};
  // Words of bytes that differ from others in one bit (0xE9 and 0xC9, 0x89
  // and 0xA9, 0x09 and '0', which a kernel may fold together).
  const std::string typed[] = {"garden", "gardn", "ab", "q", "internationalization", "eeeee",
                               "\xE9t\x89", "g0rd\x89n"};
  for (int round = 0; round < 120; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const std::size_t size = round % 5 == 0 ? 20000 + random() % 200 : random() % 400;
    std::string text;
    while (text.size() < size) {
      const std::size_t length = random() % 12;
      for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
      text += round % 3 == 0 ? ' ' : '\n';
    }
    if (round % 2 == 1 && !text.empty()) text.pop_back();
    for (const std::string& t : typed)
      for (std::size_t reach : {2u, 3u, 4u}) {
        expect_sieve_passes(kernels().sieve, text, t, reach, "round " + std::to_string(round));
        expect_sieve_passes(kernels().sieve, text, t, reach,
                            "round " + std::to_string(round) + ", far first",
                            static_cast<unsigned char>(t[0]));
      }
  }
}

INSTANTIATE_TEST_SUITE_P(sets, sieve_kernels, testing::ValuesIn(every_kernel_set()),
                         [](const testing::TestParamInfo<const kernel_set*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace

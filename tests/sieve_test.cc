// The sieve kernels against what kernels/sieve.h promises: every word that
// the pattern passes handed over, whole and in list order, on every
// instruction set. A kernel may hand over more; these tests look for one
// that hands over fewer, or a piece of a word, or a word twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kernels/bytes.h"
#include "kernels/sieve.h"
#include "tests/each_instruction_set.h"

namespace {

// The pattern for `typed` (a lookup form), as the contract describes it,
// with a window of `reach` bytes either way, and outside two bytes only
// words that start with `far_first` (256: any). The pattern points into
// `typed`, which must outlive it: a temporary is refused.
sieve_pattern pattern_for(std::string&&, std::size_t, unsigned) = delete;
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

// Fails unless `h` holds every word of `text` that `p` passes, each a whole
// word of the text, in order, once.
void expect_handed_passes(const handed& h, const std::string& text, const sieve_pattern& p,
                          const std::string& typed, std::size_t reach, const std::string& what) {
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

// Fails unless `sieve` hands over every word that passes, each a whole word
// of the text, in order, once.
void expect_sieve_passes(sieve_kernel sieve, const std::string& text, const std::string& typed,
                         std::size_t reach, const std::string& what, unsigned far_first = 256) {
  const sieve_pattern p = pattern_for(typed, reach, far_first);
  handed h{reinterpret_cast<const unsigned char*>(text.data()), {}};
  sieve(h.text, text.size(), p, take, &h);
  expect_handed_passes(h, text, p, typed, reach, what);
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


// Words of up to 11 of `alphabet`'s bytes to at least `size` bytes, each
// ended by a space every third round, by a newline in the others; every
// other round without the last.
std::string random_text(int round, const std::string& alphabet, std::size_t size,
                        std::mt19937& random) {
  std::string text;
  while (text.size() < size) {
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    text += round % 3 == 0 ? ' ' : '\n';
  }
  if (round % 2 == 1 && !text.empty()) text.pop_back();
  return text;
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
    const std::string text = random_text(round, alphabet, size, random);
    for (const std::string& t : typed)
      for (std::size_t reach : {2u, 3u, 4u}) {
        expect_sieve_passes(kernels().sieve, text, t, reach, "round " + std::to_string(round));
        expect_sieve_passes(kernels().sieve, text, t, reach,
                            "round " + std::to_string(round) + ", far first",
                            static_cast<unsigned char>(t[0]));
      }
  }
}

// ---------------------------------------------------------------------------
// The batch sieve: each word of a batch must be handed, through its own
// context, every word that the one-word rules let through for it alone.

sieve_batch empty_batch() {
  sieve_batch batch;
  batch.count = 0;
  batch.bytes = 0;
  return batch;
}

// The words of `text` that `sieve` hands word `k` of `patterns` in a batch
// of that word alone.
handed alone_in_a_batch(sieve_batch_kernel sieve, const std::string& text,
                        const sieve_pattern& pattern) {
  handed h{reinterpret_cast<const unsigned char*>(text.data()), {}};
  sieve_batch batch = empty_batch();
  EXPECT_TRUE(sieve_batch_add(batch, pattern, &h));
  sieve(h.text, text.size(), batch, take);
  return h;
}

// Sieves `typed` (lookup forms, each for itself) in batches, as many words a
// batch as sieve_batch_add takes, and fails unless each word is handed what
// the one-word rules let through, and the same as when alone in its batch: a
// word's neighbours in a batch may change nothing of what it is handed.
// Gives how many batches it took.
std::size_t expect_batch_passes(sieve_batch_kernel sieve, const std::string& text,
                                const std::vector<std::string>& typed, std::size_t reach,
                                const std::string& what, bool far_first = false) {
  const std::size_t n = typed.size();
  std::vector<sieve_pattern> patterns;
  for (const std::string& t : typed)
    patterns.push_back(pattern_for(t, reach, far_first ? static_cast<unsigned char>(t[0]) : 256));
  std::vector<handed> got(n, handed{reinterpret_cast<const unsigned char*>(text.data()), {}});
  std::vector<std::size_t> batch_of(n);
  std::size_t batches = 0;
  for (std::size_t from = 0; from < n; ++batches) {
    sieve_batch batch = empty_batch();
    std::size_t next = from;
    while (next < n && sieve_batch_add(batch, patterns[next], &got[next])) batch_of[next++] = batches;
    EXPECT_GT(next, from) << what << ": an empty batch refused [" << typed[from] << "]";
    if (next == from) return batches;
    sieve(reinterpret_cast<const unsigned char*>(text.data()), text.size(), batch, take);
    from = next;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::string where = what + ", word " + std::to_string(k) + " of " + std::to_string(n) +
                              " (batch " + std::to_string(batch_of[k]) + ")";
    expect_handed_passes(got[k], text, patterns[k], typed[k], reach, where);
    if (testing::Test::HasFatalFailure()) return batches;
    const handed alone = alone_in_a_batch(sieve, text, patterns[k]);
    EXPECT_TRUE(alone.words == got[k].words)
        << where << ": typed [" << typed[k] << "] handed " << got[k].words.size()
        << " words beside the others, " << alone.words.size() << " alone";
  }
  return batches;
}

// Batches of every size, with more words than one batch holds, and with
// words of so many bytes between them that a batch's 64 run out. The
// mixed words first, then plain ones made of bytes already in: the first
// kSieveBatch of them are one full batch.
const char* const kMixedWords[] = {
    "garden", "gardn",  "ab",     "q",      "internationalization", "eeeee",
    "\xE9t\x89", "g0rd\x89n", "apple", "lemon", "melody", "zyxwvut", "k0q", "oclock", "x",
    "abcdefghijklmnopqrstuvwxyz0123456789",
    "ardent", "danger", "ranged", "gander", "lemons", "melon", "solemn", "nomad",
    "zebra", "bread", "dream", "mode", "demon", "rodent", "modern", "normed",
    "zebras", "breads", "dreams", "modes", "demons", "rodents", "moderns", "garage"};
static_assert(kSieveBatch < std::size(kMixedWords), "kMixedWords holds more than a full batch");

std::vector<std::string> mixed_words(std::size_t count) {
  return {std::begin(kMixedWords), std::begin(kMixedWords) + count};
}

// 16 words of 8 bytes each, no byte twice among the first 12: the batch's
// 64 bytes are full after eight.
std::vector<std::string> many_bytes_words() {
  std::string pool = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int b = 0xA0; b < 0xC0; ++b) pool += static_cast<char>(b);
  for (int b = 0xE0; b < 0x100; ++b) pool += static_cast<char>(b);
  std::vector<std::string> words;
  for (std::size_t k = 0; k < 16; ++k) {
    std::string w;
    for (std::size_t i = 0; i < 8; ++i) w += pool[(8 * k + i) % pool.size()];
    words.push_back(w);
  }
  return words;
}

struct batch_case {
  const char* name;
  std::vector<std::string> typed;
  std::size_t batches;  // how many sieve_batch_add makes of them
};

const std::vector<batch_case>& batch_cases() {
  static const std::vector<batch_case> cases = [] {
    std::vector<batch_case> out = {
        {"one_word", {"garden"}, 1},
        {"two_words_sharing_bytes", {"garden", "gardn"}, 1},
        {"several_words", {"garden", "lemon", "q", "\xE9t\x89", "internationalization"}, 1},
        {"a_full_batch", mixed_words(kSieveBatch), 1},
        {"many_bytes_fill_the_batch", many_bytes_words(), 2},
        {"one_word_past_a_full_batch", mixed_words(kSieveBatch + 1), 2},
        {"the_same_word_twice", {"garden", "melody", "garden"}, 1},
    };
    return out;
  }();
  return cases;
}

// Words that pass and words that do not for each of `typed`: the word,
// capitalised, with a dropped character, with foreign bytes (DEL) in it and
// after it, shortened and lengthened; apart by every kind of whitespace, in a
// seeded order, among bytes of other characters.
std::string text_for(const std::vector<std::string>& typed, unsigned seed) {
  std::vector<std::string> words = {"\xC3\xA9t\xC3\xA9", "\xC9T\xC9", "zz", "QQQ"};
  for (const std::string& w : typed) {
    const std::size_t m = w.size(), half = m / 2;
    std::string capital = w;
    for (char& c : capital)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    words.push_back(w);
    words.push_back(capital);
    words.push_back(std::string(w).insert(half, "'"));
    words.push_back(std::string(w).insert(half, "\x7F"));
    words.push_back(w + "\x7F");
    words.push_back("\x7F" + w + "\x7F");
    words.push_back("\x7F\x7F\x7F" + w);
    if (m >= 3) words.push_back(std::string(w).erase(half, 1));
    if (m >= 4) words.push_back(std::string(w).replace(1, 2, "\x7F\x7F"));
    words.push_back(w + w.substr(0, 2));
  }
  std::mt19937 random(seed);
  std::shuffle(words.begin(), words.end(), random);
  const std::string spaces = " \n\t\r\v\f";
  std::string text;
  for (const std::string& w : words) {
    text += w;
    for (std::size_t k = 0; k <= random() % 3; ++k) text += spaces[random() % spaces.size()];
  }
  return text;
}

// The text ends in the longest of the words, with dropped characters in
// it, starting three bytes before a block's end (so running across blocks),
// or ending a block.
std::vector<std::string> texts_for(const std::vector<std::string>& typed, unsigned seed) {
  std::string longest;
  for (const std::string& t : typed)
    if (t.size() > longest.size()) longest = t;
  const std::string last = std::string(longest).insert(longest.size() / 2, "--");
  const std::string body = text_for(typed, seed) + "\n";
  std::string across = body;
  while (across.size() % 64 != 61) across += ' ';
  std::string filling = body + "  ";
  while ((filling.size() + last.size()) % 64 != 0) filling += ' ';
  return {across + last, filling + last};
}

TEST_P(sieve_kernels, batch_each_word_its_own) {
  for (const batch_case& c : batch_cases()) {
    for (unsigned seed = 0; seed < 4; ++seed) {
      for (const std::string& text : texts_for(c.typed, seed)) {
        // Every word has words that pass, so that one handed nothing, or
        // another's, is seen.
        for (const std::string& t : c.typed)
          ASSERT_FALSE(passing(text, pattern_for(t, 2, 256)).empty()) << c.name << ": " << t;
        for (std::size_t reach : {2u, 3u}) {
          for (bool far_first : {false, true}) {
            const std::string what = std::string(c.name) + ", seed " + std::to_string(seed) +
                                     ", " + std::to_string(text.size()) + " bytes" +
                                     (far_first ? ", far first" : "");
            EXPECT_EQ(expect_batch_passes(kernels().sieve_batch, text, c.typed, reach, what,
                                          far_first),
                      c.batches)
                << what << ": batches";
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// A batch of no word is a pass that hands nothing, not a fault.
TEST_P(sieve_kernels, batch_of_no_word_hands_nothing) {
  const std::string text = "garden gardens\nwarden " + std::string(200, 'g') + " a\n";
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, text.size()}) {
    const sieve_batch batch = empty_batch();
    kernels().sieve_batch(reinterpret_cast<const unsigned char*>(text.data()), size, batch,
                          [](void*, const unsigned char*, std::size_t) { ADD_FAILURE() << "handed a word"; });
  }
}

// The random texts of as_byte_by_byte, sieved for batches of every case.
TEST_P(sieve_kernels, batch_as_byte_by_byte) {
  std::mt19937 random(1616);
  const std::string alphabets[] = {"gardenxq\n",  "gardenGARDENxz' \n", "garden-.()/\t\r\n\v\f ",
                                   "gardn\xE9\x89\xC3\xC9\xA9\x10 \n", "abcdefghijklmnopqrstuvwxyz\n",
                                   "gardeny\n\n\n", "a0\xA1\xE2\x81\xC2 \n"};
  for (int round = 0; round < 60; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const std::size_t size = round % 5 == 0 ? 5000 + random() % 200 : random() % 400;
    const std::string text = random_text(round, alphabet, size, random);
    for (const batch_case& c : batch_cases()) {
      const std::string what = "round " + std::to_string(round) + ", " + c.name;
      expect_batch_passes(kernels().sieve_batch, text, c.typed, 2 + round % 2, what, round % 4 == 3);
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(sets, sieve_kernels, testing::ValuesIn(every_kernel_set()),
                         [](const testing::TestParamInfo<const kernel_set*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace

namespace {

// sieve_batch_add against the layout kernels/sieve.h gives the batch.

// The parts of a batch that its words have made.
bool same_batch(const sieve_batch& a, const sieve_batch& b) {
  if (a.count != b.count || a.bytes != b.bytes || std::memcmp(a.byte, b.byte, a.bytes) != 0)
    return false;
  for (std::size_t j = 0; j < a.count; ++j)
    if (a.pattern[j] != b.pattern[j] || a.context[j] != b.context[j] ||
        std::memcmp(a.uses[j], b.uses[j], sizeof a.uses[j]) != 0 ||
        std::memcmp(a.index[j], b.index[j], sizeof a.index[j]) != 0)
      return false;
  return true;
}

// Each word's three lists name each of its bytes (with 0x20 set) once, and
// no other, then kSieveBytes to the end; the batch's bytes are each word's,
// each once.
void expect_layout(const sieve_batch& batch, const std::vector<std::string>& typed) {
  ASSERT_EQ(batch.count, typed.size());
  std::string all;
  for (std::size_t j = 0; j < typed.size(); ++j) {
    const std::string& t = typed[j];
    const std::size_t m = t.size();
    for (unsigned part = 0; part < 3; ++part) {
      std::string wanted;
      for (std::size_t i = 0; i < m; ++i) {
        const char b = static_cast<char>(t[i] | 0x20);
        const bool in_part = part == 0 || (part == 1 && i < 3) || (part == 2 && i + 3 >= m);
        if (in_part && wanted.find(b) == std::string::npos) wanted += b;
        if (part == 0 && all.find(b) == std::string::npos) all += b;
      }
      const std::size_t uses = batch.uses[j][part];
      std::string named;
      for (std::size_t u = 0; u < uses; ++u) {
        ASSERT_LT(batch.index[j][part][u], batch.bytes) << t << " part " << part;
        named += static_cast<char>(batch.byte[batch.index[j][part][u]]);
      }
      std::string sorted_wanted = wanted, sorted_named = named;
      std::sort(sorted_wanted.begin(), sorted_wanted.end());
      std::sort(sorted_named.begin(), sorted_named.end());
      EXPECT_EQ(sorted_named, sorted_wanted) << t << " part " << part;
      for (std::size_t u = uses; u < kSieveBytes; ++u)
        ASSERT_EQ(batch.index[j][part][u], kSieveBytes)
            << t << " part " << part << ": place " << u << " after its " << uses << " bytes";
    }
  }
  std::string bytes(reinterpret_cast<const char*>(batch.byte), batch.bytes);
  std::sort(bytes.begin(), bytes.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(bytes, all);
}

TEST(sieve_batch_add, each_words_bytes_once_then_none) {
  const std::vector<std::string> typed = {"garden", "gardn", "ab", "q", "eeeee", "\xE9t\x89",
                                          "\xC9\xE9x", "internationalization"};
  std::vector<sieve_pattern> patterns;
  for (const std::string& t : typed) patterns.push_back(pattern_for(t, 2, 256));
  int contexts[8];
  sieve_batch batch = empty_batch();
  for (std::size_t j = 0; j < typed.size(); ++j) {
    ASSERT_TRUE(sieve_batch_add(batch, patterns[j], &contexts[j])) << typed[j];
    EXPECT_EQ(batch.pattern[j], &patterns[j]);
    EXPECT_EQ(batch.context[j], &contexts[j]);
  }
  expect_layout(batch, typed);
}

TEST(sieve_batch_add, a_word_past_a_full_batch_refused) {
  const std::string typed = "ab";
  const sieve_pattern p = pattern_for(typed, 2, 256);
  sieve_batch batch = empty_batch();
  for (std::size_t j = 0; j < kSieveBatch; ++j) ASSERT_TRUE(sieve_batch_add(batch, p, nullptr));
  const sieve_batch before = batch;
  EXPECT_FALSE(sieve_batch_add(batch, p, nullptr));
  EXPECT_TRUE(same_batch(batch, before));
  EXPECT_EQ(batch.count, kSieveBatch);
}

// A word with a byte more than the 64 is refused, the bytes before it that
// did fit not kept; one whose bytes are all there already still fits.
TEST(sieve_batch_add, a_word_whose_bytes_do_not_fit_refused) {
  const std::vector<std::string> words = many_bytes_words();
  std::vector<sieve_pattern> patterns;
  for (const std::string& w : words) patterns.push_back(pattern_for(w, 2, 256));
  // Seven words of eight bytes, and four more bytes: 60.
  sieve_batch batch = empty_batch();
  for (std::size_t j = 0; j < 7; ++j) ASSERT_TRUE(sieve_batch_add(batch, patterns[j], nullptr));
  const std::string four = words[7].substr(0, 4);
  const sieve_pattern p4 = pattern_for(four, 2, 256);
  ASSERT_TRUE(sieve_batch_add(batch, p4, nullptr));
  ASSERT_EQ(batch.bytes, 60u);
  // Five new bytes: four would fit.
  const std::string five = words[8].substr(0, 5);
  const sieve_pattern p5 = pattern_for(five, 2, 256);
  sieve_batch before = batch;
  EXPECT_FALSE(sieve_batch_add(batch, p5, nullptr));
  EXPECT_TRUE(same_batch(batch, before));
  // Four new bytes fill it; then one more is refused.
  const std::string other_four = words[8].substr(0, 4);
  const sieve_pattern q4 = pattern_for(other_four, 2, 256);
  ASSERT_TRUE(sieve_batch_add(batch, q4, nullptr));
  ASSERT_EQ(batch.bytes, kSieveBytes);
  before = batch;
  const std::string one_new = words[0].substr(0, 3) + words[8].substr(4, 1);
  const sieve_pattern p1 = pattern_for(one_new, 2, 256);
  EXPECT_FALSE(sieve_batch_add(batch, p1, nullptr));
  EXPECT_TRUE(same_batch(batch, before));
  // Bytes all in the batch already: taken.
  const std::string old = words[1].substr(2, 3) + words[3].substr(0, 2);
  const sieve_pattern po = pattern_for(old, 2, 256);
  EXPECT_TRUE(sieve_batch_add(batch, po, nullptr));
  EXPECT_EQ(batch.bytes, kSieveBytes);
  expect_layout(batch, {words[0], words[1], words[2], words[3], words[4], words[5], words[6],
                        four, other_four, old});
}

}  // namespace

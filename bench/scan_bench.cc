// Usage: spellcheck_bench [benchmark flags]
// The word list is $SPELLCHECK_WORDS, or /usr/share/dict/american-english.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ceiling.h"
#include "checking/document_scan.h"
#include "kernels/kernels.h"
#include "dictionary/dictionary.h"

namespace {

const std::string& american_english() {
  static const std::string text = [] {
    const char* path = std::getenv("SPELLCHECK_WORDS");
    dictionary_load load = load_dictionary_file(path != nullptr ? path : "/usr/share/dict/american-english");
    if (!load.complete || load.dictionary_text.size() == 0) {
      std::fprintf(stderr, "no word list: install wamerican or set SPELLCHECK_WORDS\n");
      std::exit(1);
    }
    return std::string(load.dictionary_text.view());
  }();
  return text;
}

// Not found: each costs a pass over the whole list. Found: the list is
// scanned up to the match, which for these lies far in.
const char* const kAbsent[] = {"qz", "zzyzx", "speling", "misspeling", "internationalizationx", "zoologically",
                               "seeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeees"};
const char* const kPresent[] = {"zy", "zygote", "yodeling", "xylophone", "quiz"};

void scan(benchmark::State& state, const kernel_set* set, const char* token) {
  if (!runs_here(*set)) {
    state.SkipWithError("not supported on this CPU");
    return;
  }
  const std::string& text = american_english();
  std::size_t at = text.find(token);
  std::size_t scanned = at == std::string::npos ? text.size() : at + std::strlen(token);
  const word_list list = make_word_list(text, *set);
  for (auto _ : state) benchmark::DoNotOptimize(dictionary_contains(list, token));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scanned));
  state.SetLabel(at == std::string::npos ? "absent" : "found");
}

// Lists and tokens built to make every vector kernel confirm long
// candidates: a periodic token that matches at every other position for
// most of its length, and lines of one repeated byte that a token of that
// byte, one longer, matches almost everywhere. No set may be slower
// here than the portable one.
struct adversarial_pair {
  const char* name;
  std::string text;
  std::string token;
};

const std::vector<adversarial_pair>& adversarial_pairs() {
  static const std::vector<adversarial_pair> pairs = [] {
    std::vector<adversarial_pair> p;
    std::string ab, abs;
    for (int i = 0; i < 50000; ++i) ab += "ab";
    for (int i = 0; i < 25000; ++i) abs += "ab";
    p.push_back({"periodic", ab + "\n", abs + "b"});
    // Lines of 999 a's and a token of 1000: it fits nowhere, but every
    // position but the newlines is a candidate.
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += std::string(999, 'a') + "\n";
    p.push_back({"one_byte", lines, std::string(1000, 'a')});
    return p;
  }();
  return pairs;
}

void adversarial(benchmark::State& state, const kernel_set* set, std::size_t pair) {
  if (!runs_here(*set)) {
    state.SkipWithError("not supported on this CPU");
    return;
  }
  const adversarial_pair& a = adversarial_pairs()[pair];
  const word_list list = make_word_list(a.text, *set);
  for (auto _ : state) benchmark::DoNotOptimize(dictionary_contains(list, a.token));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.text.size()));
}

// The machine's own limit for reading this buffer: memchr for a byte that is
// not in it.
void memchr_absent_byte(benchmark::State& state) {
  const std::string& text = american_english();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), 0x01, text.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The ceiling of a two-probe scan on this machine (see ceiling.h).
void two_probe_ceiling(benchmark::State& state) {
  if (two_probe_loop == nullptr || !two_probe_loop_runs()) {
    state.SkipWithError("not supported on this CPU");
    return;
  }
  const std::string& text = american_english();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (auto _ : state) benchmark::DoNotOptimize(two_probe_loop(bytes, text.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void two_probe_ceiling_512(benchmark::State& state) {
  const kernel_set* avx512 = nullptr;
  for (const kernel_set& set : kernel_sets())
    if (std::strcmp(set.name, "avx512") == 0) avx512 = &set;
  if (two_probe_loop_512 == nullptr || avx512 == nullptr || !runs_here(*avx512)) {
    state.SkipWithError("not supported on this CPU");
    return;
  }
  const std::string& text = american_english();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (auto _ : state) benchmark::DoNotOptimize(two_probe_loop_512(bytes, text.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Reading and splitting `piece` repeated `times`, against `dictionary`.
void split(benchmark::State& state, const char* piece, int times, const char* dictionary) {
  std::string document;
  for (int i = 0; i < times; ++i) document += piece;
  const word_list list = make_word_list(dictionary);
  for (auto _ : state) {
    counting_sink count;
    document_scan<counting_sink> s(list, count);
    s.feed(document.data(), document.size());
    s.finish();
    benchmark::DoNotOptimize(count.issue_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

int register_all() {
  benchmark::RegisterBenchmark("memchr_absent_byte", memchr_absent_byte);
  benchmark::RegisterBenchmark("two_probe_ceiling", two_probe_ceiling);
  benchmark::RegisterBenchmark("two_probe_ceiling_512", two_probe_ceiling_512);
  for (const kernel_set& set : kernel_sets()) {
    for (const char* token : kAbsent)
      benchmark::RegisterBenchmark(
          (std::string("contains/") + set.name + "/absent/" + token).c_str(), scan, &set, token);
    for (const char* token : kPresent)
      benchmark::RegisterBenchmark(
          (std::string("contains/") + set.name + "/found/" + token).c_str(), scan, &set, token);
  }
  for (const kernel_set& set : kernel_sets())
    for (std::size_t pair = 0; pair < adversarial_pairs().size(); ++pair)
      benchmark::RegisterBenchmark(
          (std::string("adversarial/") + adversarial_pairs()[pair].name + "/" + set.name).c_str(),
          adversarial, &set, pair);
  // Every token found at once; then two taking turns; then words that need normalising.
  benchmark::RegisterBenchmark("document/split_found_tokens", split, "a ", 1 << 20, "a\n");
  benchmark::RegisterBenchmark("document/split_found_words", split, "the ", 1 << 19, "the\n");
  benchmark::RegisterBenchmark("document/split_alternating_tokens", split, "a b ", 1 << 19,
                               "a\nb\n");
  benchmark::RegisterBenchmark("document/split_words", split, "The, quick (brown) fox-jumps\n",
                               1 << 17, "the\nquick\nbrown\nfoxjumps\n");
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();

// Usage: scan_volume DOCUMENT WORDLIST
//        scan_volume --memchr SECONDS WORDLIST
// Helpers of bench/e2e.sh. The first form prints how many bytes of the word
// list a check of DOCUMENT scans in all: each lookup runs from the first byte
// to the end of its first match, or to the end of the list. The second prints
// two rates, in bytes per second, at which memchr() reads the same list
// looking for a byte that is not in it: sustained over SECONDS, to set beside
// a run of the program made just before, and in the best single round.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "kernels/bytes.h"
#include "dictionary/dictionary.h"

namespace {

std::string read_word_list(const char* path) {
  dictionary_load load = load_dictionary_file(path);
  if (!load.complete) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  return std::string(load.dictionary_text.view());
}

int volume(const char* document_path, const char* words_path) {
  const std::string text = read_word_list(words_path);
  std::ifstream document(document_path, std::ios::binary);
  std::string token;
  unsigned long long volume = 0;
  while (document >> token) {
    auto* bytes = reinterpret_cast<unsigned char*>(token.data());
    token.resize(normalise_token(bytes, bytes + token.size(), bytes, token.size()));
    if (token.empty()) continue;
    std::string::size_type at = text.find(token);
    volume += at == std::string::npos ? text.size() : at + token.size();
  }
  std::cout << volume << "\n";
  return 0;
}

int memchr_rate(double duration, const char* words_path) {
  const std::string text = read_word_list(words_path);
  double best = 1e9, total = 0;
  unsigned long long rounds = 0;
  while (total < duration) {
    auto start = std::chrono::steady_clock::now();
    const void* hit = std::memchr(text.data(), 0x01, text.size());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (hit != nullptr) std::fprintf(stderr, "the word list holds byte 0x01\n");
    if (seconds < best) best = seconds;
    total += seconds;
    ++rounds;
  }
  std::cout << static_cast<unsigned long long>(rounds * text.size() / total) << " "
            << static_cast<unsigned long long>(text.size() / best) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--memchr") == 0) return memchr_rate(std::atof(argv[2]), argv[3]);
  if (argc == 3) return volume(argv[1], argv[2]);
  std::fprintf(stderr, "usage: %s DOCUMENT WORDLIST | --memchr SECONDS WORDLIST\n", argv[0]);
  return 2;
}

// Usage: scan_volume DOCUMENT WORDLIST
// Prints three numbers for bench/e2e.sh: how many bytes of the word list a
// check of DOCUMENT scans in all (each lookup runs from the first byte to the
// end of its first match, or to the end of the list), and the rates in bytes
// per second at which memchr() reads the same list looking for a byte that
// is not in it: sustained over two seconds, and in the best single round.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "checking/checking.h"
#include "dictionary/dictionary.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DOCUMENT WORDLIST\n", argv[0]);
    return 2;
  }
  dictionary_load load = load_dictionary_file(argv[2]);
  const std::string& text = load.dictionary_text;
  std::ifstream document(argv[1], std::ios::binary);
  std::string token;
  unsigned long long volume = 0;
  while (document >> token) {
    normalise_token(token);
    if (token.empty()) continue;
    std::string::size_type at = text.find(token);
    volume += at == std::string::npos ? text.size() : at + token.size();
  }

  // memchr() over the list for two seconds: the sustained rate, comparable
  // with a whole run of the program, and the best single round.
  double best = 1e9, total = 0;
  unsigned long long rounds = 0;
  while (total < 2.0) {
    auto start = std::chrono::steady_clock::now();
    const void* hit = std::memchr(text.data(), 0x01, text.size());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (hit != nullptr) std::fprintf(stderr, "the word list holds byte 0x01\n");
    if (seconds < best) best = seconds;
    total += seconds;
    ++rounds;
  }
  std::cout << volume << " " << static_cast<unsigned long long>(rounds * text.size() / total) << " "
            << static_cast<unsigned long long>(text.size() / best) << "\n";
  return 0;
}

#include "checking/checking.h"

#include <algorithm>
#include <memory>
#include <new>

#include "dictionary/dictionary.h"
#include "dictionary/text_file.h"

namespace {

// Every byte of a document falls in one of three classes. Removing the 25
// characters one after another and then lowering A to Z gives the same
// result as one pass that drops or maps each byte on its own, because each
// byte's fate depends on nothing but its value; so one table serves both.
enum byte_class : unsigned char { kKeep, kDrop, kSpace };

constexpr char kStrippedPunctuation[] = "()/\"'!@#$%^&*-+=,.?`~[]{}";
// The classic C locale's isspace(): space, \t, \n, \v, \f, \r.
constexpr char kWhitespace[] = " \t\n\v\f\r";

struct byte_table {
  unsigned char kind[256];
  unsigned char lowered[256];
};

constexpr byte_table make_table() {
  byte_table table{};
  for (int c = 0; c < 256; ++c) {
    table.kind[c] = kKeep;
    table.lowered[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  for (const char* p = kStrippedPunctuation; *p != '\0'; ++p)
    table.kind[static_cast<unsigned char>(*p)] = kDrop;
  for (const char* p = kWhitespace; *p != '\0'; ++p)
    table.kind[static_cast<unsigned char>(*p)] = kSpace;
  return table;
}

constexpr byte_table kTable = make_table();
static_assert(sizeof(kStrippedPunctuation) - 1 == 25, "the stripped set has 25 characters");

constexpr std::size_t kReadBlock = 1 << 18;

void end_token(token_scan& scan, std::string_view dictionary_text) {
  if (!scan.token_counted &&
      !dictionary_contains(dictionary_text, std::string_view(scan.token.data(), scan.token_length)))
    ++scan.issue_count;
  scan.token_length = 0;
  scan.in_token = false;
  scan.token_counted = false;
}

}  // namespace

void normalise_token(std::string& token) {
  std::size_t kept = 0;
  for (char c : token) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (kTable.kind[byte] == kDrop) continue;
    token[kept++] = static_cast<char>(kTable.lowered[byte]);
  }
  token.resize(kept);
}

// The scan normalises bytes as it copies them out of the piece, so a token is
// never stored twice and never stored beyond what can still matter: once its
// normalised form is longer than the whole dictionary text it cannot occur
// there, so it is counted at that moment and the rest of it is skipped. The
// token buffer therefore never outgrows the dictionary text by more than one
// byte, however long the document's tokens are.
void scan_piece(token_scan& scan, std::string_view dictionary_text, const char* data,
                std::size_t size) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  const unsigned char* const end = p + size;
  const std::size_t hopeless = dictionary_text.size() + 1;

  while (p < end) {
    if (!scan.in_token) {
      while (p < end && kTable.kind[*p] == kSpace) ++p;
      if (p == end) return;
      scan.in_token = true;
    }

    if (scan.token_counted) {
      while (p < end && kTable.kind[*p] != kSpace) ++p;
    } else {
      // Each round copies at most `room` bytes, which cannot push the token
      // past `hopeless`; dropped bytes may leave room for another round.
      for (;;) {
        std::size_t room = std::min<std::size_t>(end - p, hopeless - scan.token_length);
        if (scan.token.size() < scan.token_length + room)
          scan.token.resize(std::max(scan.token_length + room,
                                     std::min(hopeless, scan.token.size() * 2)));
        unsigned char* out = reinterpret_cast<unsigned char*>(&scan.token[0]) + scan.token_length;
        unsigned char* const out_begin = out;
        const unsigned char* const stop = p + room;
        while (p < stop) {
          unsigned char byte = *p;
          unsigned char kind = kTable.kind[byte];
          if (kind == kSpace) break;
          *out = kTable.lowered[byte];
          out += kind == kKeep;
          ++p;
        }
        scan.token_length += static_cast<std::size_t>(out - out_begin);
        if (scan.token_length == hopeless) {
          ++scan.issue_count;
          scan.token_counted = true;
          break;
        }
        if (p != stop || p == end) break;
      }
      if (scan.token_counted) continue;
    }

    if (p == end) return;  // the token may go on in the next piece
    end_token(scan, dictionary_text);
  }
}

void finish_scan(token_scan& scan, std::string_view dictionary_text) {
  if (scan.in_token) end_token(scan, dictionary_text);
}

document_check check_document(const char* path, std::string_view dictionary_text) {
  document_check result;
  std::FILE* file = open_text_file(path);
  if (file == nullptr) return result;
  result.opened = true;

  std::unique_ptr<char[]> block(new (std::nothrow) char[kReadBlock]);
  token_scan scan;
  bool read_failed = block == nullptr;
  if (!read_failed) {
    // The block is our buffer; stdio's own would only add a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    for (;;) {
      std::size_t got = std::fread(block.get(), 1, kReadBlock, file);
      scan_piece(scan, dictionary_text, block.get(), got);
      if (got < kReadBlock) {
        read_failed = std::ferror(file) != 0;
        break;
      }
    }
  }
  finish_scan(scan, dictionary_text);
  std::fclose(file);

  result.complete = !read_failed;
  result.issue_count = scan.issue_count;
  return result;
}

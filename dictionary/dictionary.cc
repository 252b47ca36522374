#include "dictionary/dictionary.h"

#include <algorithm>
#include <cerrno>

#include "dictionary/probes.h"
#include "kernels/bytes.h"
#include "kernels/kernels.h"
#include "platform/text_file.h"

namespace {

// A regular file tells its size, so the text can be allocated once instead of
// growing its way up. The size is only a hint: the file may change while it
// is read, and text mode may shrink it. Without the room, the text grows as
// it is read; if memory really is short the append finds out.
void reserve_for(std::uint64_t size, list_text& text) {
  if (size > static_cast<std::size_t>(-1)) return;
  text.reserve(static_cast<std::size_t>(size));
}

}  // namespace

dictionary_load load_dictionary() { return load_dictionary_file("Dictionary.txt"); }

dictionary_load load_dictionary_file(const char* path) {
  dictionary_load result;
  text_reader file;
  if (!file.open(path)) {
    result.error = errno;
    return result;
  }
  const std::int64_t size = file.size();
  load_dictionary_from(file, size > 0 ? static_cast<std::uint64_t>(size) + 1 : 0, result);
  return result;
}

// The text is the file's bytes as they are, plus a '\n' after a last line that
// has none: that is exactly "every line followed by one newline", so the file
// is copied in blocks rather than split into lines and joined again.
void load_dictionary_from(text_reader& file, std::uint64_t whole_size, dictionary_load& into) {
  list_text& text = into.dictionary_text;
  // The lists before this one were complete, each ending in a newline.
  const std::size_t before = text.size();
  reserve_for(whole_size, text);
  bool out_of_memory = false;
  while (!out_of_memory && !file.ended()) {
    const text_block block = file.next();
    out_of_memory = !text.append(block.bytes, block.size);
  }
  // A last line without a newline is still a line. After a read error this
  // also keeps the part of a line read before it.
  if (!out_of_memory && text.size() > before && text.view().back() != '\n')
    out_of_memory = !text.append("\n", 1);

  if (out_of_memory) {
    // The line that was being read when memory ran out is dropped whole; the
    // lines before it stay, and the room after them, a quarter of the text
    // at most, is given back for the check.
    const std::size_t last_newline = text.view().rfind('\n');
    text.shrink_to(last_newline == std::string_view::npos ? 0 : last_newline + 1);
  }
  into.complete = !out_of_memory && file.error() == 0;
  into.error = out_of_memory ? ENOMEM : file.error();
}

// A token holds no whitespace, so it can only be found inside a run of the
// text that holds none either: a token longer than the longest such run (23
// bytes for a real English list) is missing whatever its bytes.
word_list make_word_list(std::string_view dictionary_text, const kernel_set& kernels) {
  std::size_t longest = 0, run = 0;
  for (unsigned char c : dictionary_text) {
    run = kByteTable.kind[c] == kSpace ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return {dictionary_text, longest, &kernels};
}

word_list make_word_list(std::string_view dictionary_text) {
  return make_word_list(dictionary_text, chosen_kernels());
}

// The lookup is a linear scan of the whole text for the first place where
// the token's rarest bytes (its probes) all stand at their offsets and the
// token then matches whole. The kernel compares the probes at many places at
// once; the cases it cannot take (an empty token, one longer than the text)
// are settled first.
bool dictionary_contains(const word_list& list, std::string_view token) {
  if (token.empty()) return true;
  if (token.size() > list.text.size()) return false;
  return list.kernels->scan(reinterpret_cast<const unsigned char*>(list.text.data()),
                            list.text.size(),
                            reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                            choose_probes(token));
}

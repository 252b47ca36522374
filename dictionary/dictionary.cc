#include "dictionary/dictionary.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/text_file.h"

namespace {

// A regular file tells its size, so the text can be allocated once instead of
// doubling its way up (which would need three times the file's size at the
// moment of the last copy). The size is only a hint: the file may change
// while it is read, and text mode may shrink it.
void reserve_for(std::int64_t size, std::string& text) {
  if (size <= 0) return;
  try {
    text.reserve(static_cast<std::size_t>(size) + 1);
  } catch (const std::bad_alloc&) {
    // Grow as we go; if memory really is short the append below finds out.
  } catch (const std::length_error&) {
  }
}

}  // namespace

dictionary_load load_dictionary() { return load_dictionary_file("Dictionary.txt"); }

// The text is the file's bytes as they are, plus a '\n' after a last line that
// has none: that is exactly "every line followed by one newline", so the file
// is copied in blocks rather than split into lines and joined again.
dictionary_load load_dictionary_file(const char* path) {
  dictionary_load result;
  text_reader file;
  if (!file.open(path)) {
    result.error = errno;
    return result;
  }
  result.opened = true;

  std::string& text = result.dictionary_text;
  reserve_for(file.size(), text);
  bool out_of_memory = false;

  try {
    while (!file.ended()) {
      const text_block block = file.next();
      text.append(block.bytes, block.size);
    }
    // A last line without a newline is still a line. After a read error this
    // also keeps the part of a line read before it.
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  } catch (const std::length_error&) {
    out_of_memory = true;
  }

  if (out_of_memory) {
    // The line that was being read when memory ran out is dropped whole; the
    // lines before it stay. The text grew by doubling, so up to half of it
    // may be spare capacity that the check would otherwise go without: it is
    // given back (shrink_to_fit() swallows its own failure to allocate, and
    // then the text simply stays as it is).
    std::size_t last_newline = text.rfind('\n');
    text.resize(last_newline == std::string::npos ? 0 : last_newline + 1);
    text.shrink_to_fit();
  }
  result.complete = !out_of_memory && file.error() == 0;
  result.error = out_of_memory ? ENOMEM : file.error();
  return result;
}

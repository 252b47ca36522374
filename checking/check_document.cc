/*
 * Checks the document at a path against a word list, counting issues without listing them.
 */
#include <cerrno>

#include "checking/check_file.h"

document_check check_document(const char* path, const word_list& list,
                              check_progress progress) {
  text_reader file;
  if (!file.open(path)) {
    document_check result;
    result.error = errno;
    return result;
  }
  counting_sink count;
  token_buffer tokens;
  // With after_error left at its default, a token cut short by a read error is still looked up.
  return check_file(file, list, count, tokens, progress);
}

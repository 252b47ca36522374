// The document check over a file, generic over the scan's sink (see
// checking/document_scan.h): check_document() is this with a count; other
// sinks (a listing) use it the same way.
#pragma once

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "checking/checking.h"
#include "checking/document_scan.h"
#include "platform/text_file.h"

// With progress to tell, a block is fed in pieces of this size and progress
// is told after each: against a large word list one block can take many
// seconds, and a person watching must see the figure move. A piece of 4 KiB
// costs a clock read and a token carried over per piece, nothing measurable.
constexpr std::size_t kProgressPiece = 1 << 12;

// What a check does with a token that a read error cut short: look it up
// and tell it as far as it was read, or drop it.
enum class cut_token { looked_up, dropped };

// Checks `file` from where it stands to its end, telling `sink` what the scan
// finds and `progress`, if it has a `tell`, how far it has got. Each read's
// bytes are checked as they come, and the sink told `read_done()` before the
// next read, which may wait. `tokens` holds the token being read; kept from
// one file to the next, it is grown once for all of them. The result's count
// is the sink's.
template <typename Sink>
document_check check_file(text_reader& file, const word_list& list, Sink& sink,
                          token_buffer& tokens, check_progress progress = {},
                          cut_token after_error = cut_token::looked_up) {
  document_check result;
  result.opened = true;
  const std::int64_t size = progress.tell != nullptr ? file.size() : -1;
  document_scan<Sink> scan(list, sink, tokens);
  std::uint64_t done = 0;
  while (!file.ended()) {
    const text_block block = file.next();
    if (progress.tell == nullptr) {
      scan.feed(block.bytes, block.size);
    } else {
      for (std::size_t at = 0; at < block.size && !scan.stopped(); at += kProgressPiece) {
        const std::size_t piece = std::min(kProgressPiece, block.size - at);
        scan.feed(block.bytes + at, piece);
        progress.tell(progress.context, done + at + piece, size);
      }
      // An empty document is done at once.
      if (block.size == 0 && done == 0) progress.tell(progress.context, done, size);
    }
    if (scan.stopped()) break;
    sink.read_done();
    done += block.size;
  }
  if (file.error() == 0 || after_error == cut_token::looked_up) scan.finish();

  result.complete = file.error() == 0 && !scan.stopped();
  result.error = scan.out_of_memory() ? ENOMEM : file.error();
  result.issue_count = sink.issue_count();
  return result;
}

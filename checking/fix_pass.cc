#include "checking/fix_pass.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "checking/document_scan.h"
#include "kernels/bytes.h"

std::string_view word_of(std::string_view token) {
  std::size_t first = 0;
  std::size_t last = token.size();
  auto dropped = [&](std::size_t at) {
    return kByteTable.kind[static_cast<unsigned char>(token[at])] == kDrop;
  };
  while (first < last && dropped(first)) ++first;
  while (last > first && dropped(last - 1)) --last;
  return token.substr(first, last - first);
}

std::string shaped_like(std::string_view word, std::string_view replacement) {
  std::size_t upper = 0;
  std::size_t lower = 0;
  for (char c : word) {
    if (c >= 'A' && c <= 'Z') ++upper;
    if (c >= 'a' && c <= 'z') ++lower;
  }
  std::string shaped(replacement);
  if (upper >= 2 && lower == 0) {
    for (char& c : shaped)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  } else if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z' && !shaped.empty() &&
             shaped[0] >= 'a' && shaped[0] <= 'z') {
    shaped[0] = static_cast<char>(shaped[0] - 'a' + 'A');
  }
  return shaped;
}

namespace {

// One read of the original at a time, in a buffer taken when the program is
// loaded.
char block[1 << 18];

// What one stop's choice changed, to take it back.
struct stop_record {
  std::uint64_t in_offset = 0;   // where its token starts in the original
  std::uint64_t out_offset = 0;  // how much of the new text was written before it
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  bool replaced = false;
  bool ignored = false;  // its word went into the ignored words then
  std::string word;      // the lookup form ignored or added
  bool added = false;
  std::uint64_t personal_size = 0;  // the personal list's size before
  std::size_t added_size = 0;       // memory.added's before
};

// Where a scan starts: the document's start, or an earlier stop's token.
struct resume_point {
  std::uint64_t in_offset = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

enum class request { none, undo, quit, abandon, failed };

void remake_added_list(fix_memory& memory) {
  memory.added_list = memory.added.empty() ? word_list{} : make_word_list(memory.added);
}

// The state of one document's pass that outlives each scan of it.
class document_pass {
 public:
  document_pass(replaced_file& file, const word_list& list, fix_memory& memory,
                fix_decider decider)
      : file_(file), list_(list), memory_(memory), decider_(decider) {}

  replaced_file& file() { return file_; }
  const word_list& list() const { return list_; }
  fix_memory& memory() { return memory_; }
  fix_decider decider() const { return decider_; }
  std::int64_t& replacements() { return replacements_; }
  std::uint64_t out_size() const { return out_size_; }
  std::string_view window() const { return {window_, window_size_}; }
  int error() const { return error_; }
  bool error_in_output() const { return error_in_output_; }
  bool unsaved() const { return replacements_ > 0 || additions_ > 0; }
  bool can_undo() const { return decider_.undoable && !stops_.empty(); }

  // Keeps what a stop's choice changed, to take it back: every stop for a
  // decider that can undo, otherwise only an addition, which an abandoned
  // document takes back.
  void remember(stop_record&& record) {
    if (record.added) ++additions_;
    if (decider_.undoable || record.added) stops_.push_back(std::move(record));
  }

  // Writes bytes of the new text: `fresh` ones (a replacement) or ones as
  // they stand in the original. Until the first fresh byte the new text is
  // the original itself, and nothing is written; then the temporary file is
  // made with what came before. False once a write failed.
  bool emit(const char* bytes, std::size_t size, bool fresh) {
    if (error_ != 0) return false;
    if (size == 0) return true;
    if (!file_.begun()) {
      if (!fresh) {
        out_size_ += size;
        see(bytes, size);
        return true;
      }
      if (const int error = file_.begin(out_size_)) return fail(error, true);
    }
    if (const int error = file_.write(bytes, size)) return fail(error, true);
    out_size_ += size;
    see(bytes, size);
    return true;
  }
  bool emit(const unsigned char* from, const unsigned char* to) {
    return emit(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from), false);
  }
  bool fail(int error, bool in_output) {
    if (error_ == 0) {
      error_ = error != 0 ? error : EIO;
      error_in_output_ = in_output;
    }
    return false;
  }

  // Takes back the last stop's choice and makes ready to scan again from
  // its token; false when that failed (error()).
  bool take_back(resume_point& at) {
    stop_record r = std::move(stops_.back());
    stops_.pop_back();
    undo_effects(r);
    at = {r.in_offset, r.line, r.column};
    if (file_.begun()) {
      if (const int error = file_.truncate(r.out_offset)) return fail(error, true);
    }
    out_size_ = r.out_offset;
    // The window is the new text's line before the token, read back.
    const std::size_t back =
        static_cast<std::size_t>(std::min<std::uint64_t>(kFixContext, r.out_offset));
    window_size_ = 0;
    if (back > 0) {
      long got;
      if (file_.begun()) {
        got = file_.read_back(r.out_offset - back, window_, back);
      } else {
        // Nothing replaced yet: the new text is the original.
        if (const int error = file_.seek(r.out_offset - back)) return fail(error, false);
        got = file_.read(window_, back);
      }
      if (got < 0) return fail(errno, file_.begun());
      std::size_t size = static_cast<std::size_t>(got);
      std::size_t line = size;
      while (line > 0 && window_[line - 1] != '\n') --line;
      std::memmove(window_, window_ + line, size - line);
      window_size_ = size - line;
    }
    if (const int error = file_.seek(r.in_offset)) return fail(error, false);
    return true;
  }

  // Takes back every addition to the personal list of this document.
  void take_back_additions() {
    for (auto r = stops_.rbegin(); r != stops_.rend(); ++r)
      if (r->added) undo_effects(*r);
    stops_.clear();
  }

 private:
  void undo_effects(const stop_record& r) {
    if (r.replaced) --replacements_;
    if (r.ignored) memory_.ignored.erase(r.word);
    if (r.added) {
      --additions_;
      truncate_file(memory_.personal, r.personal_size);
      memory_.added.resize(r.added_size);
      remake_added_list(memory_);
    }
  }

  // Keeps the last kFixContext bytes of the new text's line.
  void see(const char* bytes, std::size_t size) {
    std::size_t line = size;
    while (line > 0 && bytes[line - 1] != '\n') --line;
    if (line > 0) window_size_ = 0;
    const char* rest = bytes + line;
    std::size_t rest_size = size - line;
    if (rest_size >= kFixContext) {
      std::memcpy(window_, rest + rest_size - kFixContext, kFixContext);
      window_size_ = kFixContext;
      return;
    }
    if (window_size_ + rest_size > kFixContext) {
      const std::size_t drop = window_size_ + rest_size - kFixContext;
      std::memmove(window_, window_ + drop, window_size_ - drop);
      window_size_ -= drop;
    }
    std::memcpy(window_ + window_size_, rest, rest_size);
    window_size_ += rest_size;
  }

  replaced_file& file_;
  const word_list& list_;
  fix_memory& memory_;
  const fix_decider decider_;
  std::vector<stop_record> stops_;
  std::int64_t replacements_ = 0;
  std::size_t additions_ = 0;  // of the records in stops_
  std::uint64_t out_size_ = 0;
  char window_[kFixContext];
  std::size_t window_size_ = 0;
  int error_ = 0;
  bool error_in_output_ = false;
};

// The scan's sink (checking/document_scan.h) for one scan of a document,
// from the start or from an earlier stop's token.
class fix_sink {
 public:
  fix_sink(document_pass& pass, const resume_point& at)
      : pass_(pass), lines_(at.line - 1), line_bytes_(at.column - 1) {}

  // The piece about to be fed: where it starts in the original, where it ends.
  void next_piece(std::uint64_t offset, const unsigned char* end) {
    piece_offset_ = offset;
    piece_end_ = end;
  }

  void piece(const unsigned char* begin) { begin_ = written_to_ = counted_to_ = begin; }

  bool missing(const unsigned char* start, const unsigned char* stop, std::string_view lookup) {
    if (!settle_carried() || !pass_.emit(written_to_, start)) return false;
    count_to(start);
    token_in_ = piece_offset_ + static_cast<std::uint64_t>(start - begin_);
    token_out_ = pass_.out_size();
    token_line_ = lines_ + 1;
    token_column_ = line_bytes_ + 1;
    const std::string_view token(reinterpret_cast<const char*>(start),
                                 static_cast<std::size_t>(stop - start));
    written_to_ = stop;
    const bool go_on = decide(token, token.size() <= kFixHeldToken, false, lookup,
                              pass_.window(), stop);
    if (go_on) count_to(stop);
    return go_on;
  }

  bool carried(const unsigned char* from, const unsigned char* to, bool starts) {
    if (starts) {
      if (!settle_carried() || !pass_.emit(written_to_, from)) return false;
      count_to(from);
      token_in_ = piece_offset_ + static_cast<std::uint64_t>(from - begin_);
      token_out_ = pass_.out_size();
      token_line_ = lines_ + 1;
      token_column_ = line_bytes_ + 1;
      before_.assign(pass_.window());
      held_.clear();
      overflowed_ = false;
      carrying_ = true;
    }
    const std::size_t size = static_cast<std::size_t>(to - from);
    if (!overflowed_ && held_.size() + size <= kFixHeldToken) {
      held_.append(reinterpret_cast<const char*>(from), size);
    } else {
      // Too long to replace: what was held goes out, and the rest as it comes.
      if (!overflowed_) {
        overflowed_ = true;
        if (!pass_.emit(held_.data(), held_.size(), false)) return false;
        held_.append(reinterpret_cast<const char*>(from),
                     std::min(size, kFixHeldToken - held_.size()));
      }
      if (!pass_.emit(from, to)) return false;
    }
    written_to_ = to;
    count_to(to);
    return true;
  }

  bool missing_carried(std::string_view lookup) {
    carrying_ = false;
    return decide(held_, !overflowed_, overflowed_, lookup, before_,
                  at_end_ ? nullptr : written_to_);
  }

  void piece_end(const unsigned char* end) {
    if (written_to_ != end && !settle_carried()) return;
    pass_.emit(written_to_, end);
    count_to(end);
    written_to_ = end;
  }
  void read_done() {}
  std::int64_t issue_count() const { return 0; }

  // The document has ended: a token still carried was found.
  void at_end() { at_end_ = true; }
  void finish() { settle_carried(); }
  request wanted() const { return wanted_; }
  // Where the piece stopped being written, for the rest after `q`.
  const unsigned char* written_to() const { return written_to_; }

 private:
  // A carried token that ended without being told missing was found: its
  // bytes go out as they stand.
  bool settle_carried() {
    if (!carrying_) return true;
    carrying_ = false;
    if (overflowed_) return true;
    return pass_.emit(held_.data(), held_.size(), false);
  }

  void count_to(const unsigned char* to) {
    for (const unsigned char* p = counted_to_; p < to; ++p) {
      if (*p == '\n') {
        ++lines_;
        line_bytes_ = 0;
      } else {
        ++line_bytes_;
      }
    }
    counted_to_ = to;
  }

  // Writes the token as it stands, unless it has gone out already.
  bool keep(std::string_view token, bool emitted) {
    return emitted || pass_.emit(token.data(), token.size(), false);
  }

  bool stop_with(request r) {
    wanted_ = r;
    return false;
  }

  // Asks what to do with a missing token and does it; false to stop the
  // scan. `after` points just past the token in the piece, or is null at
  // the document's end.
  bool decide(std::string_view token, bool whole, bool emitted, std::string_view lookup,
              std::string_view before, const unsigned char* after) {
    fix_memory& memory = pass_.memory();
    // The scan holds no more of a lookup form than the run's list could
    // find; a word added since may be longer, so a token held whole is
    // looked up again in its whole form.
    std::string form;
    if (whole) {
      form.resize(token.size());
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(token.data());
      form.resize(normalise_token(bytes, bytes + token.size(),
                                  reinterpret_cast<unsigned char*>(&form[0]), form.size()));
    } else {
      form.assign(lookup);
    }
    if (memory.ignored.count(form) != 0 ||
        (!memory.added.empty() && form.size() <= memory.added_list.longest_run &&
         dictionary_contains(memory.added_list, form)))
      return keep(token, emitted) || stop_with(request::failed);

    fix_place place;
    place.line = token_line_;
    place.column = token_column_;
    place.before = before;
    place.token = token;
    place.word = word_of(token);
    if (after != nullptr) {
      const unsigned char* stop = after;
      const unsigned char* limit =
          piece_end_ - after > static_cast<std::ptrdiff_t>(kFixContext) ? after + kFixContext : piece_end_;
      while (stop < limit && *stop != '\n') ++stop;
      place.after = {reinterpret_cast<const char*>(after), static_cast<std::size_t>(stop - after)};
    }
    place.lookup = lookup;
    place.whole = whole;
    const fix_decider decider = pass_.decider();
    stop_record record;
    record.in_offset = token_in_;
    record.out_offset = token_out_;
    record.line = token_line_;
    record.column = token_column_;
    for (;;) {
      place.can_undo = pass_.can_undo();
      place.unsaved = pass_.unsaved();
      fix_choice choice = decider.decide(decider.context, place);
      switch (choice.action) {
        case fix_action::leave:
          pass_.remember(std::move(record));
          return keep(token, emitted) || stop_with(request::failed);
        case fix_action::replace: {
          if (!whole) {
            tell("the word is too long to be replaced");
            continue;
          }
          if (choice.replacement.empty() ||
              choice.replacement.find('\n') != std::string::npos) {
            tell("a replacement is one line, not empty");
            continue;
          }
          const std::string_view word = place.word;
          const std::size_t head = static_cast<std::size_t>(word.data() - token.data());
          const std::string shaped = shaped_like(word, choice.replacement);
          // The word itself is no change: the file is not written for it.
          if (shaped == word) {
            pass_.remember(std::move(record));
            return keep(token, emitted) || stop_with(request::failed);
          }
          record.replaced = true;
          pass_.remember(std::move(record));
          ++pass_.replacements();
          const bool written = pass_.emit(token.data(), head, false) &&
                               pass_.emit(shaped.data(), shaped.size(), true) &&
                               pass_.emit(word.data() + word.size(),
                                          token.size() - head - word.size(), false);
          return written || stop_with(request::failed);
        }
        case fix_action::ignore_all:
          record.word = form;
          record.ignored = memory.ignored.insert(record.word).second;
          pass_.remember(std::move(record));
          return keep(token, emitted) || stop_with(request::failed);
        case fix_action::add: {
          if (memory.personal == nullptr) {
            tell("no personal list is named");
            continue;
          }
          if (!whole) {
            tell("the word is too long to be added");
            continue;
          }
          std::uint64_t old_size = 0;
          if (const int error = append_line(memory.personal, form.data(), form.size(),
                                            old_size)) {
            tell(std::string(memory.personal) + ": " + std::strerror(error));
            continue;
          }
          record.added = true;
          record.word = form;
          record.personal_size = old_size;
          record.added_size = memory.added.size();
          memory.added.append(form);
          memory.added.push_back('\n');
          remake_added_list(memory);
          pass_.remember(std::move(record));
          return keep(token, emitted) || stop_with(request::failed);
        }
        case fix_action::undo:
          if (!pass_.can_undo()) continue;
          return stop_with(request::undo);
        case fix_action::quit: {
          if (!keep(token, emitted)) return stop_with(request::failed);
          const unsigned char* rest = after != nullptr ? after : piece_end_;
          if (!pass_.emit(rest, piece_end_)) return stop_with(request::failed);
          written_to_ = piece_end_;
          return stop_with(request::quit);
        }
        case fix_action::abandon:
          return stop_with(request::abandon);
      }
    }
  }

  void tell(const std::string& note) {
    const fix_decider decider = pass_.decider();
    if (decider.note != nullptr) decider.note(decider.context, note);
  }

  document_pass& pass_;
  std::uint64_t piece_offset_ = 0;
  const unsigned char* piece_end_ = nullptr;
  const unsigned char* begin_ = nullptr;
  const unsigned char* written_to_ = nullptr;
  const unsigned char* counted_to_ = nullptr;
  std::uint64_t lines_;       // newlines before counted_to_
  std::uint64_t line_bytes_;  // bytes of the line before counted_to_
  // The token being decided or carried: where it starts, in both texts.
  std::uint64_t token_in_ = 0;
  std::uint64_t token_out_ = 0;
  std::uint64_t token_line_ = 0;
  std::uint64_t token_column_ = 0;
  // A carried token's bytes (the first kFixHeldToken), and its line before it.
  std::string held_;
  std::string before_;
  bool carrying_ = false;
  bool overflowed_ = false;  // longer than kFixHeldToken: its bytes went out as they came
  bool at_end_ = false;
  request wanted_ = request::none;
};

fix_outcome failed(document_pass& pass) {
  pass.take_back_additions();
  fix_outcome outcome;
  outcome.end = fix_end::failed;
  outcome.error = pass.error();
  outcome.error_in_output = pass.error_in_output();
  return outcome;
}

}  // namespace

fix_outcome fix_document(replaced_file& file, const word_list& list, fix_memory& memory,
                         fix_decider decider, std::size_t read_size) {
  const std::size_t piece = read_size == 0 || read_size > sizeof block ? sizeof block : read_size;
  document_pass pass(file, list, memory, decider);
  // One token buffer for every document and every scan of one.
  static token_buffer tokens;
  resume_point at;
  for (;;) {
    fix_sink sink(pass, at);
    document_scan<fix_sink> scan(list, sink, tokens);
    std::uint64_t offset = at.in_offset;
    bool ended = false;
    while (!scan.stopped() && pass.error() == 0) {
      const long got = file.read(block, piece);
      if (got < 0) {
        pass.fail(errno, false);
        break;
      }
      if (got == 0) {
        ended = true;
        break;
      }
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(block);
      sink.next_piece(offset, bytes + got);
      scan.feed(block, static_cast<std::size_t>(got));
      offset += static_cast<std::uint64_t>(got);
    }
    if (ended && pass.error() == 0) {
      sink.at_end();
      scan.finish();
      if (!scan.stopped()) sink.finish();
    }
    if (scan.out_of_memory()) pass.fail(ENOMEM, false);
    if (pass.error() != 0) return failed(pass);

    fix_outcome outcome;
    switch (sink.wanted()) {
      case request::none:
      case request::failed:
        if (sink.wanted() == request::failed || !ended) return failed(pass);
        outcome.replacements = pass.replacements();
        return outcome;
      case request::undo:
        if (!pass.take_back(at)) return failed(pass);
        continue;
      case request::quit:
        // The rest of the original as it stands.
        for (;;) {
          const long got = file.read(block, sizeof block);
          if (got < 0) pass.fail(errno, false);
          if (got <= 0) break;
          if (!pass.emit(block, static_cast<std::size_t>(got), false)) break;
        }
        if (pass.error() != 0) return failed(pass);
        outcome.end = fix_end::quit;
        outcome.replacements = pass.replacements();
        return outcome;
      case request::abandon:
        pass.take_back_additions();
        outcome.end = fix_end::abandoned;
        return outcome;
    }
  }
}

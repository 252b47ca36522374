#include "app/fix_screen.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// One character of a text as the screen shows it: `length` bytes of the
// text, `width` columns on the screen.
struct unit {
  std::size_t length;
  std::size_t width;
  enum { printable, tab, caret, hex } kind;
};

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character at `at`: a whole UTF-8 sequence of a printable character, or
// one byte shown some other way.
unit unit_at(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == '\t') return {1, 1, unit::tab};
  if (byte < 0x20 || byte == 0x7F) return {1, 2, unit::caret};
  if (byte < 0x80) return {1, 1, unit::printable};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
    if (byte == 0xE0) low = 0xA0;   // not overlong
    if (byte == 0xED) high = 0x9F;  // not a surrogate
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
    if (byte == 0xF0) low = 0x90;
    if (byte == 0xF4) high = 0x8F;  // not past U+10FFFF
  }
  if (length == 0 || at + length > text.size()) return {1, 4, unit::hex};
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return {1, 4, unit::hex};
  for (std::size_t i = 2; i < length; ++i)
    if (!continuation(static_cast<unsigned char>(text[at + i]))) return {1, 4, unit::hex};
  // U+0080 to U+009F are the C1 controls (CSI among them).
  if (byte == 0xC2 && second <= 0x9F) return {1, 4, unit::hex};
  return {length, 1, unit::printable};
}

void add_unit(screen_buffer& out, std::string_view text, std::size_t at, const unit& u) {
  static const char digits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(text[at]);
  switch (u.kind) {
    case unit::printable: out.add(text.substr(at, u.length)); break;
    case unit::tab: out.add(' '); break;
    case unit::caret:
      out.add('^');
      out.add(static_cast<char>(byte == 0x7F ? '?' : byte + 0x40));
      break;
    case unit::hex:
      out.add("\\x");
      out.add(digits[byte >> 4]);
      out.add(digits[byte & 0xF]);
      break;
  }
}

std::size_t width_of(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unit u = unit_at(text, at);
    width += u.width;
    at += u.length;
  }
  return width;
}

constexpr std::string_view kCut = "...";

// The end of `text` that fits `columns`, "..." first where it is cut.
void add_tail(screen_buffer& out, std::string_view text, std::size_t columns, bool cut) {
  std::size_t width = width_of(text);
  if (!cut && width <= columns) {
    add_safely(out, text);
    return;
  }
  if (columns < kCut.size()) return;
  std::size_t at = 0;
  while (at < text.size() && width > columns - kCut.size()) {
    const unit u = unit_at(text, at);
    width -= u.width;
    at += u.length;
  }
  out.add(kCut);
  add_safely(out, text.substr(at));
}

// The start of `text` that fits `columns`, "..." last where it is cut.
void add_head(screen_buffer& out, std::string_view text, std::size_t columns, bool cut) {
  if (!cut && width_of(text) <= columns) {
    add_safely(out, text);
    return;
  }
  if (columns < kCut.size()) return;
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unit u = unit_at(text, at);
    if (width + u.width > columns - kCut.size()) break;
    add_unit(out, text, at, u);
    width += u.width;
    at += u.length;
  }
  out.add(kCut);
}

// The line around the token, the word highlighted, in at most `columns`
// columns. Context as long as the engine's window may have been cut there
// already.
void show_line(screen_buffer& out, const fix_stop& stop, std::size_t columns) {
  // The word is a part of the token (where it lies in it, or else where it
  // is found in it); a word that is not is shown as the whole token.
  std::size_t word_at = std::string_view::npos;
  const std::less_equal<const char*> not_after;
  if (!stop.word.empty() && not_after(stop.token.data(), stop.word.data()) &&
      not_after(stop.word.data() + stop.word.size(), stop.token.data() + stop.token.size()))
    word_at = static_cast<std::size_t>(stop.word.data() - stop.token.data());
  else if (!stop.word.empty())
    word_at = stop.token.find(stop.word);
  std::string_view lead, word = stop.token, trail;
  if (word_at != std::string_view::npos) {
    lead = stop.token.substr(0, word_at);
    word = stop.token.substr(word_at, stop.word.size());
    trail = stop.token.substr(word_at + word.size());
  }

  const std::size_t token_width = width_of(stop.token);
  // A token wider than the line (a word list may hold long runs, and so may
  // a document) is shown as the start of its word alone.
  if (token_width > columns - 1) {
    out.add(kHighlightOn);
    add_head(out, word, columns - 1, false);
    out.add(kHighlightOff);
    out.add('\n');
    return;
  }
  const std::size_t room = columns - 1 > token_width ? columns - 1 - token_width : 0;
  const bool before_cut = stop.before.size() >= kFixWindow;
  const bool after_cut = stop.after.size() >= kFixWindow;
  const std::size_t before_width = width_of(stop.before) + (before_cut ? kCut.size() : 0);
  const std::size_t after_width = width_of(stop.after) + (after_cut ? kCut.size() : 0);
  // Each side gets half of the room, and what the other leaves of its half.
  std::size_t before_room = std::min(before_width, std::max(room / 2, room - std::min(room, after_width)));
  std::size_t after_room = room - before_room;

  add_tail(out, stop.before, before_room, before_cut);
  add_safely(out, lead);
  out.add(kHighlightOn);
  add_safely(out, word);
  out.add(kHighlightOff);
  add_safely(out, trail);
  add_head(out, stop.after, after_room, after_cut);
  out.add('\n');
}

std::size_t correction_count(const fix_stop& stop) {
  return stop.corrections == nullptr ? 0 : std::min<std::size_t>(stop.corrections->size(), 10);
}

char digit_for(std::size_t index) { return index == 9 ? '0' : static_cast<char>('1' + index); }

void show_corrections(screen_buffer& out, const fix_stop& stop, std::size_t columns) {
  const std::size_t count = correction_count(stop);
  if (count == 0) {
    out.add("  (no corrections)\n");
    return;
  }
  std::size_t width = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view correction = (*stop.corrections)[i];
    const std::size_t shown =
        std::min(width_of(correction), kLongestCorrectionShown) + 4;  // "  1 " before it
    if (width > 0 && width + shown > columns - 1) {
      out.add('\n');
      width = 0;
    }
    out.add("  ");
    out.add(digit_for(i));
    out.add(' ');
    add_head(out, correction, kLongestCorrectionShown, false);
    width += shown;
  }
  out.add('\n');
}

// Whether `text` ends in the first bytes of a UTF-8 sequence.
bool awaits_more(std::string_view text) {
  std::size_t back = 0;
  while (back < 3 && back < text.size() &&
         continuation(static_cast<unsigned char>(text[text.size() - 1 - back])))
    ++back;
  if (back == text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 1;
  return back + 1 < length;
}

void add_number(screen_buffer& out, std::int64_t number) { out.add(std::to_string(number)); }

}  // namespace

void screen_buffer::add(std::string_view bytes) {
  const std::size_t taken = std::min(bytes.size(), sizeof bytes_ - size_);
  std::memcpy(bytes_ + size_, bytes.data(), taken);
  size_ += taken;
}

std::size_t add_safely(screen_buffer& out, std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unit u = unit_at(text, at);
    add_unit(out, text, at, u);
    width += u.width;
    at += u.length;
  }
  return width;
}

void show_key_line(screen_buffer& out, const fix_stop& stop) {
  const std::size_t count = correction_count(stop);
  if (count == 1) out.add("[1] use, ");
  if (count > 1 && count < 10) {
    out.add("[1-");
    out.add(digit_for(count - 1));
    out.add("] use, ");
  }
  if (count == 10) out.add("[1-9,0] use, ");
  out.add("[r]eplace, [space] leave, [i]gnore, [a]dd, ");
  if (stop.can_undo) out.add("[u]ndo, ");
  out.add("[q]uit, e[x]it? ");
}

void show_stop(screen_buffer& out, const fix_stop& stop, std::size_t columns, bool first) {
  columns = std::clamp(columns, kNarrowestScreen, kWidestScreen);
  if (!first) out.add('\n');
  add_safely(out, stop.file);
  out.add(':');
  add_number(out, stop.line);
  out.add(":\n");
  show_line(out, stop, columns);
  show_corrections(out, stop, columns);
  show_key_line(out, stop);
}

namespace {

constexpr std::string_view kReplacePrompt = "Replace with: ";
constexpr std::string_view kLoseQuestion = "Lose the changes made so far? (y/n) ";

}  // namespace

void stop_keys::show_edit(screen_buffer& out) const {
  out.add(kReplacePrompt);
  add_safely(out, std::string_view(edit_, edited_));
}

void stop_keys::show_again(screen_buffer& out) const {
  if (mode_ == mode::replace) {
    out.add('\n');
    show_edit(out);
  } else if (mode_ == mode::confirm) {
    out.add('\n');
    out.add(kLoseQuestion);
  }
}

bool stop_keys::key(const fix_stop& stop, unsigned char byte, bool escape, screen_buffer& out,
                    fix_answer& answer) {
  // Ctrl-C as a byte: a terminal that sends no signal for it, or a console.
  if (byte == 0x03 && !escape) {
    answer = {fix_key::abandon, 0, {}};
    out.add('\n');
    return true;
  }
  switch (mode_) {
    case mode::choose: {
      auto answer_with = [&](fix_key key, std::string_view shown) {
        answer = {key, 0, {}};
        out.add(shown);
        out.add('\n');
        return true;
      };
      if (escape) break;
      const std::size_t count = correction_count(stop);
      if (byte >= '0' && byte <= '9') {
        const std::size_t index = byte == '0' ? 9 : static_cast<std::size_t>(byte - '1');
        if (index >= count) break;
        answer = {fix_key::use_correction, index, {}};
        add_head(out, (*stop.corrections)[index], kLongestCorrectionShown, false);
        out.add('\n');
        return true;
      }
      switch (byte) {
        case 'r':
          mode_ = mode::replace;
          edited_ = 0;
          out.add('\n');
          show_edit(out);
          return false;
        case ' ': return answer_with(fix_key::leave, "leave");
        case 'i': return answer_with(fix_key::ignore_all, "ignore");
        case 'a': return answer_with(fix_key::add, "add");
        case 'u':
          if (!stop.can_undo) break;
          return answer_with(fix_key::undo, "undo");
        case 'q': return answer_with(fix_key::quit, "quit");
        case 'x':
          if (!stop.unsaved) return answer_with(fix_key::abandon, "exit");
          mode_ = mode::confirm;
          out.add('\n');
          out.add(kLoseQuestion);
          return false;
      }
      break;
    }
    case mode::replace:
      if (escape || ((byte == '\r' || byte == '\n') && edited_ == 0)) {
        mode_ = mode::choose;
        out.add(kClearLine);
        show_key_line(out, stop);
        return false;
      }
      if (byte == '\r' || byte == '\n') {
        // The replacement's few bytes are the only memory a key asks for.
        try {
          answer = {fix_key::replace, 0, std::string(edit_, edited_)};
        } catch (...) {
          break;
        }
        mode_ = mode::choose;
        out.add('\n');
        return true;
      }
      if (byte == 0x7F || byte == 0x08) {
        if (edited_ == 0) break;
        // A whole character: its continuation bytes and the byte they follow.
        while (edited_ > 1 && continuation(static_cast<unsigned char>(edit_[edited_ - 1])))
          --edited_;
        --edited_;
        out.add(kClearLine);
        show_edit(out);
        return false;
      }
      if (byte < 0x20 || edited_ == sizeof edit_) break;
      edit_[edited_++] = static_cast<char>(byte);
      // A character's first bytes wait for the rest, which come with them.
      if (awaits_more(std::string_view(edit_, edited_))) return false;
      out.add(kClearLine);
      show_edit(out);
      return false;
    case mode::confirm:
      if (byte == 'y' && !escape) {
        mode_ = mode::choose;
        answer = {fix_key::abandon, 0, {}};
        out.add("y\n");
        return true;
      }
      if (byte == 'n' || escape) {
        mode_ = mode::choose;
        out.add(kClearLine);
        show_key_line(out, stop);
        return false;
      }
      break;
  }
  out.add(kBell);
  return false;
}

std::size_t stop_keys::take(const fix_stop& stop, const unsigned char* bytes, std::size_t size,
                            screen_buffer& out, fix_answer& answer, bool& answered) {
  answered = false;
  std::size_t at = 0;
  while (at < size && !answered) {
    const unsigned char byte = bytes[at++];
    if (byte != 0x1B) {
      answered = key(stop, byte, false, out, answer);
      continue;
    }
    // A key that sends a sequence (an arrow, a function key) comes in one
    // read: ESC [ or ESC O and the rest of it, taken and passed over. An
    // ESC alone is the Escape key.
    if (at < size && (bytes[at] == '[' || bytes[at] == 'O')) {
      const bool csi = bytes[at] == '[';
      ++at;
      if (csi) {
        while (at < size && (bytes[at] < 0x40 || bytes[at] > 0x7E)) ++at;
      }
      if (at < size) ++at;
      continue;
    }
    answered = key(stop, byte, true, out, answer);
  }
  return at;
}

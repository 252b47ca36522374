// spellcheck-fix's session on a Windows console.
//
// Keys are the console's key-down events (ReadConsoleInputW), their
// characters turned into UTF-8 for the keys of fix_screen.h; the console
// reads them without lines, without echo and without processing Ctrl-C
// (which then comes as a key, and abandons the stop) only inside ask(), and
// both of its modes are put back before ask() returns. Ctrl-C and
// Ctrl-Break at a stop abandon it; a closed console window ends the run as
// Windows ends it, the handler putting the modes back first.
//
// The screen goes to the console as UTF-16, so that every character shows
// whatever the code page. Where the console takes VT sequences (Windows 10
// and later) the screen's highlight and line clearing are written as they
// are; elsewhere they become the console's own attribute and cursor calls.
#include <windows.h>

#include <cstring>

#include "app/fix_console.h"
#include "app/fix_screen.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

struct console_session {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  volatile LONG changed = 0;  // the modes are ours now: the handler puts them back
  bool sequences = false;     // the console takes VT sequences
  WORD attributes = 0;        // the text's colours, as they were
  unsigned char typed[256];
  std::size_t typed_from = 0, typed_to = 0;
  screen_buffer screen;
  wchar_t wide[64 * 1024];
};
console_session session;

void put_modes_back() {
  if (InterlockedExchange(&session.changed, 0) == 0) return;
  SetConsoleMode(session.in, session.in_mode);
  SetConsoleMode(session.out, session.out_mode);
}

// Ctrl-C (or Ctrl-Break) while a stop waits becomes its key, 0x03, put
// into the console's input for ReadConsoleInputW to find: the stop is
// abandoned and the run removes what it began to write. A console that
// raises the event although ENABLE_PROCESSED_INPUT is off (Wine's, on a
// terminal) would otherwise end the run in the middle of its file.
// Anything else, or Ctrl-C between stops, ends the run as Windows ends it,
// the modes put back first.
BOOL WINAPI on_console_event(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && session.changed != 0) {
    INPUT_RECORD key;
    std::memset(&key, 0, sizeof key);
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = TRUE;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.uChar.UnicodeChar = 0x03;
    DWORD written = 0;
    if (WriteConsoleInputW(session.in, &key, 1, &written) != 0 && written == 1) return TRUE;
  }
  put_modes_back();
  return FALSE;
}

bool write_wide(const wchar_t* text, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (WriteConsoleW(session.out, text, static_cast<DWORD>(size), &written, nullptr) == 0 ||
        written == 0)
      return false;
    text += written;
    size -= written;
  }
  return true;
}

// UTF-8 text, each new line as CR LF.
bool write_text(std::string_view text) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find('\n', from);
    const bool line_end = to != std::string_view::npos;
    if (!line_end) to = text.size();
    if (to > from) {
      const int units = MultiByteToWideChar(CP_UTF8, 0, text.data() + from,
                                            static_cast<int>(to - from), session.wide,
                                            static_cast<int>(sizeof session.wide / sizeof(wchar_t)));
      if (units <= 0 || !write_wide(session.wide, static_cast<std::size_t>(units))) return false;
    }
    if (line_end && !write_wide(L"\r\n", 2)) return false;
    from = line_end ? to + 1 : to;
  }
  return true;
}

// The line the cursor is on, emptied, the cursor at its start.
void clear_line() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(session.out, &info) == 0) return;
  COORD start = {0, info.dwCursorPosition.Y};
  DWORD done = 0;
  FillConsoleOutputCharacterW(session.out, L' ', static_cast<DWORD>(info.dwSize.X), start, &done);
  FillConsoleOutputAttribute(session.out, session.attributes, static_cast<DWORD>(info.dwSize.X),
                             start, &done);
  SetConsoleCursorPosition(session.out, start);
}

WORD reversed(WORD a) {
  const WORD fore = a & 0x0F, back = (a >> 4) & 0x0F;
  return static_cast<WORD>((a & ~0xFF) | (fore << 4) | back);
}

// Writes the screen and empties it: the sequences as they are, or as calls.
bool show() {
  const std::string_view text = session.screen.text();
  bool ok = true;
  if (session.sequences) {
    ok = write_text(text);
  } else {
    std::size_t from = 0;
    while (ok && from < text.size()) {
      const std::size_t escape = text.find('\x1b', from);
      const std::size_t to = escape == std::string_view::npos ? text.size() : escape;
      ok = write_text(text.substr(from, to - from));
      if (escape == std::string_view::npos) break;
      const std::string_view rest = text.substr(escape);
      if (rest.substr(0, kHighlightOn.size()) == kHighlightOn) {
        SetConsoleTextAttribute(session.out, reversed(session.attributes));
        from = escape + kHighlightOn.size();
      } else if (rest.substr(0, kHighlightOff.size()) == kHighlightOff) {
        SetConsoleTextAttribute(session.out, session.attributes);
        from = escape + kHighlightOff.size();
      } else if (rest.substr(0, kClearLine.size() - 1) == kClearLine.substr(1)) {
        clear_line();
        from = escape + kClearLine.size() - 1;
      } else {
        from = escape + 1;
      }
    }
  }
  session.screen.clear();
  return ok;
}

// Kept as UTF-8: a character's UTF-16 unit, and a surrogate pair's second
// one with the first one held back.
void add_typed(wchar_t unit, wchar_t& high) {
  unsigned long code = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high = unit;
    return;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high == 0) return;
    code = 0x10000 + ((static_cast<unsigned long>(high) - 0xD800) << 10) + (unit - 0xDC00);
  }
  high = 0;
  unsigned char bytes[4];
  std::size_t n = 0;
  if (code < 0x80) {
    bytes[n++] = static_cast<unsigned char>(code);
  } else if (code < 0x800) {
    bytes[n++] = static_cast<unsigned char>(0xC0 | (code >> 6));
    bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    bytes[n++] = static_cast<unsigned char>(0xE0 | (code >> 12));
    bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else {
    bytes[n++] = static_cast<unsigned char>(0xF0 | (code >> 18));
    bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  }
  if (session.typed_to + n > sizeof session.typed) return;
  std::memcpy(session.typed + session.typed_to, bytes, n);
  session.typed_to += n;
}

// Reads key-down events into `typed`; false when the console is gone.
bool read_keys() {
  INPUT_RECORD records[16];
  DWORD count = 0;
  if (ReadConsoleInputW(session.in, records, 16, &count) == 0) return false;
  session.typed_from = session.typed_to = 0;
  wchar_t high = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (!key.bKeyDown || key.uChar.UnicodeChar == 0) continue;
    for (WORD r = 0; r < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++r)
      add_typed(key.uChar.UnicodeChar, high);
  }
  return true;
}

std::size_t console_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(session.out, &info) == 0) return 80;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace

bool open_fix_console(fix_console& console) {
  console.open_ = false;
  console.stops_shown_ = 0;
  console.ended_by_ = 0;
  session.in = GetStdHandle(STD_INPUT_HANDLE);
  session.out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetConsoleMode(session.in, &session.in_mode) == 0 ||
      GetConsoleMode(session.out, &session.out_mode) == 0)
    return false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  session.attributes = GetConsoleScreenBufferInfo(session.out, &info) != 0
                           ? info.wAttributes
                           : static_cast<WORD>(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  session.typed_from = session.typed_to = 0;
  session.screen.clear();
  SetConsoleCtrlHandler(on_console_event, TRUE);
  console.open_ = true;
  return true;
}

fix_answer ask(fix_console& console, const fix_stop& stop) {
  if (!console.open_) return {fix_key::abandon, 0, {}};
  const bool first = console.stops_shown_++ == 0;
  InterlockedExchange(&session.changed, 1);
  SetConsoleMode(session.in, (session.in_mode | ENABLE_EXTENDED_FLAGS) &
                                 ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                     ENABLE_PROCESSED_INPUT));
  session.sequences =
      SetConsoleMode(session.out, session.out_mode | ENABLE_PROCESSED_OUTPUT |
                                      ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  show_stop(session.screen, stop, console_columns(), first);
  fix_answer answer{fix_key::abandon, 0, {}};
  stop_keys keys;
  bool answered = false;
  if (show()) {
    for (;;) {
      if (session.typed_from == session.typed_to && !read_keys()) break;
      session.typed_from += keys.take(stop, session.typed + session.typed_from,
                                      session.typed_to - session.typed_from, session.screen,
                                      answer, answered);
      if (!show() || answered) break;
    }
  }
  if (!answered) answer = {fix_key::abandon, 0, {}};
  session.screen.clear();
  put_modes_back();
  if (answer.key == fix_key::abandon) console.open_ = false;
  return answer;
}

void tell(fix_console& console, std::string_view note) {
  if (!console.open_) return;
  add_safely(session.screen, note);
  session.screen.add('\n');
  show();
}

void close_fix_console(fix_console& console) {
  console.open_ = false;
  put_modes_back();
  SetConsoleCtrlHandler(on_console_event, FALSE);
}

int fix_console_signal(const fix_console& console) { return console.ended_by_; }

void end_as_signalled(int) {}

/*
 * Rewrites a file by building the new text in a temporary file beside it and renaming that over
 * the original. The order is open_original(), begin(), which copies an unchanged prefix, then
 * write(), truncate() and read_back() on the copy, and at last commit() or discard(). The two
 * handles and two paths in the object carry the state between these calls. The free functions at
 * the end add a line to a list file or cut the file to a given length. Failures come back as errno
 * values, or as -1 with errno set.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/replace_file.h"
#include "platform/wtf8.h"

// The paths are kept as UTF-16 in the std::string fields, two bytes a unit,
// so that every name Windows can hold survives, whatever the code page.
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

constexpr std::size_t kMaxPathUnits = 32768;

// Codes without a case, even 0, become EIO, so a failed call can never be reported as 0, which
// means success here.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
  }
}

int last_errno() { return errno_of(GetLastError()); }

// INVALID_HANDLE_VALUE turns into -1 as an integer, which is why the fields are compared with -1.
HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
std::intptr_t stored(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// Only for strings made by units_of(), which end in a whole wide NUL; the pointer lasts as long as
// the string is unchanged.
const wchar_t* wide(const std::string& units) {
  return reinterpret_cast<const wchar_t*>(units.c_str());
}
std::string units_of(const wchar_t* from, std::size_t length) {
  std::string units(reinterpret_cast<const char*>(from), length * sizeof(wchar_t));
  units.push_back('\0');  // with c_str()'s own NUL, a whole wchar_t NUL
  return units;
}
// The division drops the odd byte units_of() added: two units are 4 + 1 = 5 bytes, and 5 / 2 is 2
// again.
std::size_t unit_count(const std::string& units) { return units.size() / sizeof(wchar_t); }
const wchar_t* unit_data(const std::string& units) {
  return reinterpret_cast<const wchar_t*>(units.data());
}
// `units` without its NUL, followed by `suffix`.
std::string joined(const std::string& units, const wchar_t* suffix) {
  // Appending to the byte string itself would put the suffix after its NUL byte, so the path is
  // rebuilt without it.
  std::wstring path(unit_data(units), unit_count(units));
  path += suffix;
  return units_of(path.c_str(), path.size());
}

int write_all(HANDLE file, const char* bytes, std::size_t size) {
  while (size > 0) {
    // WriteFile counts in 32 bits, so a larger size goes out in pieces: 3 GiB takes at least three
    // writes.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return last_errno();
    // A write that succeeds with no bytes would otherwise repeat for ever.
    if (written == 0) return EIO;
    bytes += written;
    size -= written;
  }
  return 0;
}

int move_to(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ? 0 : last_errno();
}

}  // namespace

// A rewrite that was never committed leaves no temporary file; after a commit there is nothing
// left to discard.
replaced_file::~replaced_file() { discard(); }

// Closes only the original; out_ belongs to commit() and discard().
void replaced_file::close_all() {
  if (in_ != -1) CloseHandle(handle_of(in_));
  in_ = -1;
}

int replaced_file::open_original(const char* path) {
  static char16_t name[kMaxPathUnits];
  if (!utf16_from_wtf8(path, name, kMaxPathUnits)) return ENOENT;
  // Others may read it while it is read; nobody may write it meanwhile.
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(name), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_errno();
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) {
    const int error = last_errno();
    CloseHandle(file);
    return error;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return EISDIR;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return kNotRegular;
  }
  // The rename replaces one name only, so the file's other names would keep the old text.
  if (information.nNumberOfLinks > 1) {
    CloseHandle(file);
    return kHardLinked;
  }
  // The file itself, links and junctions followed.
  static wchar_t final_name[kMaxPathUnits];
  // On success the length leaves out the NUL; a length that does not fit, or 0, falls back to the
  // path as given.
  const DWORD length = GetFinalPathNameByHandleW(file, final_name, kMaxPathUnits, 0);
  if (length == 0 || length >= kMaxPathUnits)
    target_ = units_of(reinterpret_cast<const wchar_t*>(name),
                       std::char_traits<char16_t>::length(name));
  else
    target_ = units_of(final_name, length);
  // Stored only once every check has passed; the failures above close the handle themselves.
  in_ = stored(file);
  return 0;
}

long replaced_file::read(char* into, std::size_t size) {
  DWORD got = 0;
  // The cap also keeps the count within long, which has 32 bits on Windows; a caller may get less
  // than it asked for.
  const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (!ReadFile(handle_of(in_), into, want, &got, nullptr)) {
    errno = last_errno();
    return -1;
  }
  return static_cast<long>(got);
}

int replaced_file::seek(std::uint64_t offset) { return move_to(handle_of(in_), offset); }

bool replaced_file::begun() const { return out_ != -1; }

// An error after the temporary file is made leaves temp_ and out_ set, and discard() then removes
// the file.
int replaced_file::begin(std::uint64_t prefix) {
  const std::size_t units = unit_count(target_);
  const wchar_t* path = unit_data(target_);
  std::size_t base = units;
  while (base > 0 && path[base - 1] != L'\\' && path[base - 1] != L'/') --base;
  const std::wstring directory(path, base);
  const std::wstring name(path + base, units - base);
  // A name nobody has, made with CREATE_NEW so that no file is ever taken over.
  static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = directory + L"." + name + L".spellcheck-fix-";
    for (int i = 0; i < 6; ++i) {
      // The arithmetic wraps at 32 bits, and the digit comes from the upper half because the low
      // bits of such a generator repeat quickly. The seed runs on between attempts, so a retry
      // tries other digits.
      seed = seed * 1103515245u + 12345u;
      temp += kDigits[(seed >> 16) % 36];
    }
    // Share mode 0 keeps others from opening the unfinished text; read access is there for
    // read_back().
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return last_errno();
    }
    temp_ = units_of(temp.c_str(), temp.size());
    out_ = stored(file);
    break;
  }
  // Still -1 only when all 100 names were taken.
  if (out_ == -1) return EEXIST;
  // The original's first bytes, read beside its reading position, which a
  // read at an offset moves on a synchronous handle: it is put back after.
  LARGE_INTEGER reading;
  LARGE_INTEGER nowhere;
  nowhere.QuadPart = 0;
  if (!SetFilePointerEx(handle_of(in_), nowhere, &reading, FILE_CURRENT)) return last_errno();
  char block[1 << 16];
  for (std::uint64_t at = 0; at < prefix;) {
    // A prefix of 100000 bytes is read as 65536 and then at most 34464.
    const DWORD want =
        static_cast<DWORD>(prefix - at < sizeof block ? prefix - at : sizeof block);
    OVERLAPPED where;
    std::memset(&where, 0, sizeof where);
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(handle_of(in_), block, want, &got, &where)) return last_errno();
    if (got == 0) return EIO;
    if (const int error = write_all(handle_of(out_), block, got)) return error;
    at += got;
  }
  return move_to(handle_of(in_), static_cast<std::uint64_t>(reading.QuadPart));
}

int replaced_file::write(const char* bytes, std::size_t size) {
  return write_all(handle_of(out_), bytes, size);
}

// SetEndOfFile cuts at the file pointer, so the move comes first; the next write() then continues
// at the new end.
int replaced_file::truncate(std::uint64_t size) {
  if (const int error = move_to(handle_of(out_), size)) return error;
  return SetEndOfFile(handle_of(out_)) ? 0 : last_errno();
}

long replaced_file::read_back(std::uint64_t offset, char* into, std::size_t size) {
  OVERLAPPED where;
  std::memset(&where, 0, sizeof where);
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // This read moves the file pointer although it names its own offset; the move to the end below
  // lets the next write() append.
  const bool read = ReadFile(handle_of(out_), into, static_cast<DWORD>(size), &got, &where);
  LARGE_INTEGER end;
  end.QuadPart = 0;
  SetFilePointerEx(handle_of(out_), end, nullptr, FILE_END);
  if (!read) {
    errno = last_errno();
    return -1;
  }
  return static_cast<long>(got);
}

// Each step runs only if those before it succeeded, and the first error is returned after
// discard() has removed the temporary file.
int replaced_file::commit(bool backup) {
  int error = FlushFileBuffers(handle_of(out_)) ? 0 : last_errno();
  // Opened with share mode 0, the file must be closed before it can be renamed.
  CloseHandle(handle_of(out_));
  out_ = -1;
  // The original keeps its attributes (read-only, hidden...) on the new text.
  const DWORD attributes = GetFileAttributesW(wide(target_));
  // The read-only bit is held back because DeleteFileW refuses such a file, and discard() may
  // still have to delete it.
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(wide(temp_), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (error == 0 && backup) {
    const std::string saved = joined(target_, L".bak");
    // The result is not checked, as there may be no old backup. One that stays makes both the link
    // and the copy fail, since neither overwrites, and that error is reported.
    DeleteFileW(wide(saved));
    // The link keeps the original file under the second name when the rename takes the first; the
    // copy serves file systems without hard links.
    if (!CreateHardLinkW(wide(saved), wide(target_), nullptr) &&
        !CopyFileW(wide(target_), wide(saved), TRUE))
      error = last_errno();
  }
  // The original's handle must be closed for the rename to replace it.
  close_all();
  if (error == 0 &&
      !MoveFileExW(wide(temp_), wide(target_), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = last_errno();
  if (error != 0) {
    discard();
    return error;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    SetFileAttributesW(wide(target_), attributes);
  // With the name cleared, a later discard() has nothing to delete.
  temp_.clear();
  replaced_ = true;
  return 0;
}

// The handle is closed before the deletion, which its share mode would otherwise block. Calling
// this twice does no harm.
void replaced_file::discard() {
  if (out_ != -1) CloseHandle(handle_of(out_));
  out_ = -1;
  if (!temp_.empty()) DeleteFileW(wide(temp_));
  temp_.clear();
  close_all();
}

namespace {

HANDLE open_list(const char* path, DWORD disposition) {
  static char16_t name[kMaxPathUnits];
  if (!utf16_from_wtf8(path, name, kMaxPathUnits)) {
    // Callers take the reason from GetLastError(), so a path that does not convert sets one too.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(reinterpret_cast<const wchar_t*>(name), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// old_size is set once the length is known, and is the length truncate_file() needs to undo the
// append.
int append_line(const char* path, const char* line, std::size_t size, std::uint64_t& old_size) {
  HANDLE file = open_list(path, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return last_errno();
  LARGE_INTEGER length;
  int error = GetFileSizeEx(file, &length) ? 0 : last_errno();
  if (error == 0) {
    old_size = static_cast<std::uint64_t>(length.QuadPart);
    std::string bytes;
    // Starting as a newline, it makes an empty file need no separator.
    char last = '\n';
    if (old_size > 0) {
      DWORD got = 0;
      error = move_to(file, old_size - 1);
      if (error == 0 && (!ReadFile(file, &last, 1, &got, nullptr) || got != 1)) error = EIO;
    }
    // Adding dog to a file holding just cat writes a newline, dog and a newline, 5 bytes; if cat
    // already ends its line, 4.
    if (last != '\n') bytes.push_back('\n');
    bytes.append(line, size);
    bytes.push_back('\n');
    if (error == 0) error = move_to(file, old_size);
    if (error == 0) error = write_all(file, bytes.data(), bytes.size());
    if (error == 0 && !FlushFileBuffers(file)) error = last_errno();
    // Cuts off a partly written line; error keeps the first failure.
    if (error != 0 && move_to(file, old_size) == 0) SetEndOfFile(file);
  }
  CloseHandle(file);
  return error;
}

// Unlike append_line(), this does not create a missing file but returns ENOENT.
int truncate_file(const char* path, std::uint64_t size) {
  HANDLE file = open_list(path, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return last_errno();
  int error = move_to(file, size);
  if (error == 0 && !SetEndOfFile(file)) error = last_errno();
  CloseHandle(file);
  return error;
}

#include "platform/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary file of the file being rewritten, for the signal handlers,
// which may only unlink a name they already have. One at a time: a run
// rewrites its files one after another.
char pending_temp[PATH_MAX + 64];
volatile sig_atomic_t temp_pending = 0;

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[3];
bool handlers_installed[3];

// A signal that would end the run while the temporary file exists removes
// it first, and then ends the run as it would have.
void remove_temp_and_die(int signal_number) {
  if (temp_pending != 0) unlink(pending_temp);
  temp_pending = 0;
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

// Installed while a temporary file exists; a signal the caller ignores
// stays ignored.
void install_cleaners(const std::string& temp) {
  if (temp.size() >= sizeof pending_temp) return;
  std::memcpy(pending_temp, temp.c_str(), temp.size() + 1);
  temp_pending = 1;
  for (int i = 0; i < 3; ++i) {
    handlers_installed[i] = false;
    struct sigaction current;
    if (sigaction(kCleanedSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      continue;
    struct sigaction cleaner;
    std::memset(&cleaner, 0, sizeof cleaner);
    cleaner.sa_handler = remove_temp_and_die;
    sigemptyset(&cleaner.sa_mask);
    for (int signal_number : kCleanedSignals) sigaddset(&cleaner.sa_mask, signal_number);
    handlers_installed[i] = sigaction(kCleanedSignals[i], &cleaner, &previous_actions[i]) == 0;
  }
}

void remove_cleaners() {
  for (int i = 0; i < 3; ++i)
    if (handlers_installed[i]) sigaction(kCleanedSignals[i], &previous_actions[i], nullptr);
  temp_pending = 0;
}

int write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

replaced_file::~replaced_file() { discard(); }

void replaced_file::close_all() {
  if (in_ >= 0) ::close(static_cast<int>(in_));
  in_ = -1;
}

int replaced_file::open_original(const char* path) {
  // The target of every link on the way, so that the link itself stays a link.
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return errno;
  target_ = resolved;
  std::free(resolved);
  const int fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status;
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return S_ISDIR(status.st_mode) ? EISDIR : kNotRegular;
  }
  if (status.st_nlink > 1) {
    ::close(fd);
    return kHardLinked;
  }
  in_ = fd;
  mode_ = static_cast<std::uint32_t>(status.st_mode & 07777);
  owner_ = static_cast<std::uint32_t>(status.st_uid);
  group_ = static_cast<std::uint32_t>(status.st_gid);
  return 0;
}

long replaced_file::read(char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(in_), into, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

int replaced_file::seek(std::uint64_t offset) {
  return lseek(static_cast<int>(in_), static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

bool replaced_file::begun() const { return out_ >= 0; }

int replaced_file::begin(std::uint64_t prefix) {
  const std::size_t slash = target_.rfind('/');
  std::string name = directory_of(target_) + "/." + target_.substr(slash + 1) +
                     ".spellcheck-fix-XXXXXX";
  // mkstemp opens with O_CREAT | O_EXCL, mode 0600: nobody else's file is
  // ever taken, and nobody else can read the new text before it is in place.
  // The signals wait while the file is made and its cleaners put in, so
  // that none can leave it behind between the two.
  sigset_t cleaned, before;
  sigemptyset(&cleaned);
  for (int signal_number : kCleanedSignals) sigaddset(&cleaned, signal_number);
  sigprocmask(SIG_BLOCK, &cleaned, &before);
  const int fd = mkstemp(&name[0]);
  const int error = errno;
  if (fd >= 0) {
    temp_ = name;
    out_ = fd;
    install_cleaners(temp_);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) return error;
  // As root the owner and group are the original's too; another user keeps
  // its own, which is all it may do (EPERM).
  if (fchown(fd, owner_, group_) != 0 && errno != EPERM) return errno;
  if (fchmod(fd, static_cast<mode_t>(mode_)) != 0) return errno;
  char block[1 << 16];
  for (std::uint64_t at = 0; at < prefix;) {
    const std::size_t want =
        static_cast<std::size_t>(prefix - at < sizeof block ? prefix - at : sizeof block);
    const ssize_t got = pread(static_cast<int>(in_), block, want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // the original shrank under us
    if (const int error = write_all(fd, block, static_cast<std::size_t>(got))) return error;
    at += static_cast<std::uint64_t>(got);
  }
  return 0;
}

int replaced_file::write(const char* bytes, std::size_t size) {
  return write_all(static_cast<int>(out_), bytes, size);
}

int replaced_file::truncate(std::uint64_t size) {
  const int fd = static_cast<int>(out_);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return errno;
  return lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? errno : 0;
}

long replaced_file::read_back(std::uint64_t offset, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = pread(static_cast<int>(out_), into, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

int replaced_file::commit(bool backup) {
  // The new text is on the disk before its name is: a crash after the
  // rename finds it whole.
  int error = fsync(static_cast<int>(out_)) != 0 ? errno : 0;
  if (error == 0 && ::close(static_cast<int>(out_)) != 0) error = errno;
  else if (error != 0) ::close(static_cast<int>(out_));
  out_ = -1;
  if (error == 0 && backup) {
    // The backup is the original itself under a second name, made before
    // the rename, so that no moment is without either text.
    const std::string saved = target_ + ".bak";
    if (unlink(saved.c_str()) != 0 && errno != ENOENT) error = errno;
    if (error == 0 && link(target_.c_str(), saved.c_str()) != 0) error = errno;
  }
  if (error == 0 && rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    return error;
  }
  temp_.clear();
  replaced_ = true;
  remove_cleaners();
  close_all();
  // The rename itself reaches the disk with the directory.
  const int directory = ::open(directory_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return errno;
  error = fsync(directory) != 0 && errno != EINVAL ? errno : 0;
  ::close(directory);
  return error;
}

void replaced_file::discard() {
  if (out_ >= 0) ::close(static_cast<int>(out_));
  out_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  remove_cleaners();
  close_all();
}

int append_line(const char* path, const char* line, std::size_t size, std::uint64_t& old_size) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat status;
  int error = fstat(fd, &status) != 0 ? errno : 0;
  if (error == 0) {
    old_size = static_cast<std::uint64_t>(status.st_size);
    std::string bytes;
    char last = '\n';
    if (old_size > 0 && pread(fd, &last, 1, status.st_size - 1) != 1) error = errno != 0 ? errno : EIO;
    if (last != '\n') bytes.push_back('\n');
    bytes.append(line, size);
    bytes.push_back('\n');
    if (error == 0) error = write_all(fd, bytes.data(), bytes.size());
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error != 0) {
      // A line half written is taken back, so that the list holds no piece
      // of a word; the error told is the first.
      const int taken_back = ftruncate(fd, static_cast<off_t>(old_size));
      static_cast<void>(taken_back);
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int truncate_file(const char* path, std::uint64_t size) {
  return ::truncate(path, static_cast<off_t>(size)) != 0 ? errno : 0;
}

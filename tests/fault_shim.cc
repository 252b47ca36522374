// A shared library that spellcheck-fix's fault cases preload (LD_PRELOAD)
// to make one call of the program's own fail and to record the order of
// the calls that put a file in place. Linux only.
//
//   SPELLCHECK_FAULT=CALL:N   the N-th call of CALL (write, fsync, rename,
//                             close, link) on a file other than the
//                             standard three fails, with
//   SPELLCHECK_FAULT_ERRNO=E  errno E (default EIO)
//   SPELLCHECK_FAULT_LOG=PATH each fsync, rename, link, unlink and
//                             ftruncate as a line "CALL NAME" (NAME the
//                             last part of the path it names, "-" for a
//                             descriptor) appended to PATH
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using write_call = ssize_t (*)(int, const void*, size_t);

// Whether this call of `call` is the one to fail.
bool fails(const char* call) {
  static int counts[8];
  static const char* const kCalls[] = {"write", "fsync", "rename", "close", "link"};
  const char* fault = std::getenv("SPELLCHECK_FAULT");
  if (fault == nullptr) return false;
  const char* colon = std::strchr(fault, ':');
  if (colon == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(colon - fault);
  if (std::strlen(call) != length || std::strncmp(call, fault, length) != 0) return false;
  for (int i = 0; i < 5; ++i)
    if (std::strcmp(kCalls[i], call) == 0) return ++counts[i] == std::atoi(colon + 1);
  return false;
}

int fault_errno() {
  const char* value = std::getenv("SPELLCHECK_FAULT_ERRNO");
  return value != nullptr ? std::atoi(value) : EIO;
}

void log_call(const char* call, const char* path) {
  const char* log = std::getenv("SPELLCHECK_FAULT_LOG");
  if (log == nullptr) return;
  const int saved = errno;
  static int fd = -1;
  if (fd < 0) fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const char* name = path == nullptr ? "-" : std::strrchr(path, '/');
    name = name == nullptr ? path : path == nullptr ? name : name + 1;
    char line[512];
    const int size = std::snprintf(line, sizeof line, "%s %s\n", call, name);
    if (size > 0) real<write_call>("write")(fd, line, static_cast<std::size_t>(size));
  }
  errno = saved;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t size) {
  if (fd > 2 && fails("write")) {
    errno = fault_errno();
    return -1;
  }
  return real<write_call>("write")(fd, bytes, size);
}

int fsync(int fd) {
  log_call("fsync", nullptr);
  if (fails("fsync")) {
    errno = fault_errno();
    return -1;
  }
  return real<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
  log_call("rename", to);
  if (fails("rename")) {
    errno = fault_errno();
    return -1;
  }
  return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int link(const char* from, const char* to) {
  log_call("link", to);
  if (fails("link")) {
    errno = fault_errno();
    return -1;
  }
  return real<int (*)(const char*, const char*)>("link")(from, to);
}

int unlink(const char* path) {
  log_call("unlink", path);
  return real<int (*)(const char*)>("unlink")(path);
}

int ftruncate(int fd, off_t size) {
  log_call("ftruncate", nullptr);
  return real<int (*)(int, off_t)>("ftruncate")(fd, size);
}

int close(int fd) {
  if (fd > 2 && fails("close")) {
    real<int (*)(int)>("close")(fd);
    errno = fault_errno();
    return -1;
  }
  return real<int (*)(int)>("close")(fd);
}

}  // extern "C"

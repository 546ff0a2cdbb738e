#include "text/temporary_names.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace quorlan {

namespace {

// More than a run ever has in use at once: a page and a table, or a
// database and its spool.
constexpr std::size_t most_temporaries = 16;

// Each name is taken by exactly one of the handler and forget_temporary():
// the exchange says which, and the handler only unlinks, which a handler may.
std::array<std::atomic<char*>, most_temporaries> names{};

constexpr std::array<int, 3> removing_signals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_and_end(int signal) {
  for (std::atomic<char*>& slot : names) {
    if (char* name = slot.exchange(nullptr)) ::unlink(name);
  }
  // The handler was reset on entry: the signal, blocked until it returns, then ends the program.
  ::raise(signal);
}

}  // namespace

void remove_temporaries_on_signals() {
  for (int signal : removing_signals) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction removing {};
    removing.sa_handler = remove_and_end;
    removing.sa_flags = SA_RESETHAND;
    sigfillset(&removing.sa_mask);
    ::sigaction(signal, &removing, nullptr);
  }
}

int make_remembered_temporary(std::string& name, int flags, int& handle) {
  // The handled signals wait in this thread while the file is made and its
  // name remembered: a signal then finds the name of a file that exists and
  // is ours, never a template or a name another file had taken.
  sigset_t handled, before;
  sigemptyset(&handled);
  for (int signal : removing_signals) sigaddset(&handled, signal);
  ::pthread_sigmask(SIG_BLOCK, &handled, &before);
  int fd = ::mkostemp(name.data(), flags);
  int error = errno;
  handle = -1;
  if (fd >= 0) {
    char* remembered = new char[name.size() + 1];
    std::memcpy(remembered, name.c_str(), name.size() + 1);
    for (std::size_t i = 0; i < names.size() && handle < 0; ++i) {
      char* empty = nullptr;
      if (names[i].compare_exchange_strong(empty, remembered)) handle = static_cast<int>(i);
    }
    if (handle < 0) delete[] remembered;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

void forget_temporary(int handle) {
  if (handle < 0) return;
  delete[] names[static_cast<std::size_t>(handle)].exchange(nullptr);
}

}  // namespace quorlan

#include "text/temporary_names.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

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
  // The handler reads the one buffer that mkostemp() fills in: it removes
  // the file made, or finds none yet (the template, or a name not taken).
  char* remembered = new char[name.size() + 1];
  std::memcpy(remembered, name.c_str(), name.size() + 1);
  handle = -1;
  for (std::size_t i = 0; i < names.size() && handle < 0; ++i) {
    char* empty = nullptr;
    if (names[i].compare_exchange_strong(empty, remembered)) handle = static_cast<int>(i);
  }
  int fd = ::mkostemp(remembered, flags);
  int error = errno;
  name = remembered;
  if (handle < 0) delete[] remembered;
  if (fd < 0) forget_temporary(std::exchange(handle, -1));
  errno = error;
  return fd;
}

void forget_temporary(int handle) {
  if (handle < 0) return;
  delete[] names[static_cast<std::size_t>(handle)].exchange(nullptr);
}

}  // namespace quorlan

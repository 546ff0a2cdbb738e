#include "text/temporary_names.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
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

int remember_temporary(const std::string& path) {
  char* name = new char[path.size() + 1];
  std::memcpy(name, path.c_str(), path.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    char* empty = nullptr;
    if (names[i].compare_exchange_strong(empty, name)) return static_cast<int>(i);
  }
  delete[] name;
  return -1;
}

void forget_temporary(int handle) {
  if (handle < 0) return;
  delete[] names[static_cast<std::size_t>(handle)].exchange(nullptr);
}

}  // namespace quorlan

#include "support/process_run.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace quorlan::testing {

namespace {

int checked(int fd, const char* what) {
  if (fd < 0) throw std::runtime_error(std::string("process_run: ") + what + " failed");
  return fd;
}

// An unnamed file in the temporary folder: it goes away with its last descriptor.
int unnamed_file() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-run-XXXXXX").string();
  int fd = checked(::mkostemp(pattern.data(), O_CLOEXEC), "mkostemp");
  ::unlink(pattern.c_str());
  return fd;
}

int input_file(const std::string& text) {
  int fd = unnamed_file();
  for (std::size_t done = 0; done < text.size();) {
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    checked(static_cast<int>(wrote), "writing standard input");
    done += static_cast<std::size_t>(wrote);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// One standard output or error: the descriptor the child takes (-1: none,
// it keeps or closes its own) and the one the parent reads what came from
// (the kept file itself, or the pipe's other end).
struct output_setup {
  output_to where = output_to::kept;
  int child_end = -1;
  int parent_end = -1;
};

output_setup set_up_output(output_to where) {
  output_setup setup{where};
  switch (where) {
    case output_to::kept:
      setup.child_end = setup.parent_end = unnamed_file();
      break;
    case output_to::null_device:
      setup.child_end = checked(::open("/dev/null", O_WRONLY | O_CLOEXEC), "opening /dev/null");
      break;
    case output_to::full_device:
      setup.child_end = checked(::open("/dev/full", O_WRONLY | O_CLOEXEC), "opening /dev/full");
      break;
    case output_to::pipe_read_once: {
      // The reader's end is the parent's alone, so that its leaving is seen.
      int ends[2];
      checked(::pipe2(ends, O_CLOEXEC), "pipe2");
      setup.parent_end = ends[0];
      setup.child_end = ends[1];
      break;
    }
    case output_to::inherited:
    case output_to::closed:
      break;
  }
  return setup;
}

// In the child: descriptor `fd` as `setup` says; false when it cannot be done.
bool take_output(int fd, const output_setup& setup) {
  if (setup.where == output_to::closed) return ::close(fd) == 0;
  return setup.child_end < 0 || ::dup2(setup.child_end, fd) == fd;
}

void close_child_end(const output_setup& setup) {
  if (setup.child_end >= 0 && setup.child_end != setup.parent_end) ::close(setup.child_end);
}

// The first processor this process may run on, alone.
cpu_set_t first_processor() {
  cpu_set_t allowed;
  checked(::sched_getaffinity(0, sizeof allowed, &allowed), "sched_getaffinity");
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  return one;
}

// The processors the child is pinned to; none when it is not.
cpu_set_t child_processors(const process_request& request) {
  if (request.one_processor) return first_processor();
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : request.processors) {
    if (cpu < 0 || cpu >= CPU_SETSIZE)
      throw std::invalid_argument("process_run: no such processor");
    CPU_SET(cpu, &set);
  }
  return set;
}

[[noreturn]] void run_child(const process_request& request, int input, const output_setup& out,
                            const output_setup& err, const cpu_set_t& processors,
                            const std::vector<char*>& argv) {
  // Standard output last: when it is closed, nothing opened after it may take its number.
  if (::dup2(input, 0) != 0 || !take_output(2, err) || !take_output(1, out)) ::_exit(125);
  if (!request.folder.empty() && ::chdir(request.folder.c_str()) != 0) ::_exit(125);
  if (request.open_files != 0) {
    rlimit limit{request.open_files, request.open_files};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
  }
  if (CPU_COUNT(&processors) > 0 && ::sched_setaffinity(0, sizeof processors, &processors) != 0) {
    ::_exit(125);
  }
  if (request.program.empty()) {
    ::execvp(argv[0], argv.data());
  } else {
    ::execv(request.program.c_str(), argv.data());
  }
  ::_exit(126);
}

// The first line that comes through `fd`, which is then closed.
std::string read_first_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  ::close(fd);
  return line;
}

// All that `fd` holds, from its start; `fd` is then closed.
std::string read_whole(int fd) {
  std::string text;
  char block[1 << 16];
  for (ssize_t got;
       (got = ::pread(fd, block, sizeof block, static_cast<off_t>(text.size()))) > 0;) {
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::string what_came(const output_setup& setup) {
  if (setup.where == output_to::kept) return read_whole(setup.parent_end);
  if (setup.where == output_to::pipe_read_once) return read_first_line(setup.parent_end);
  return {};
}

// Waits for `child`, killing it after `seconds_limit` seconds when that is
// not 0; its exit status, or -1 when it did not exit normally or in time.
int exit_status(pid_t child, int seconds_limit, rusage& usage) {
  int status = 0;
  if (seconds_limit == 0) {
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_limit);
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds_of(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

// Everything the child needs is opened before the fork, close-on-exec, so
// that the child only moves descriptors into place and a run started on
// another thread meanwhile inherits none of them.
process_result run_process(const process_request& request) {
  if (request.argv.empty() || request.err == output_to::pipe_read_once) {
    throw std::invalid_argument("process_run: no argv[0], or standard error on a pipe");
  }
  cpu_set_t processors = child_processors(request);
  int input = input_file(request.input);
  output_setup out = set_up_output(request.out);
  output_setup err = set_up_output(request.err);
  std::vector<char*> argv;
  for (const std::string& argument : request.argv) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  checked(child, "fork");
  if (child == 0) run_child(request, input, out, err, processors, argv);
  ::close(input);
  close_child_end(out);
  close_child_end(err);

  process_result result;
  // A pipe is read while the child runs: it may fill before the child ends.
  if (request.out == output_to::pipe_read_once) result.out = what_came(out);
  rusage usage{};
  result.status = exit_status(child, request.seconds_limit, usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  result.peak_rss_kib = usage.ru_maxrss;
  if (request.out != output_to::pipe_read_once) result.out = what_came(out);
  result.err = what_came(err);
  return result;
}

process_result run_timed(std::vector<std::string> argv, const std::string& folder,
                         std::string input) {
  return run_process({.argv = std::move(argv),
                      .folder = folder,
                      .input = std::move(input),
                      .out = output_to::null_device,
                      .err = output_to::inherited});
}

}  // namespace quorlan::testing

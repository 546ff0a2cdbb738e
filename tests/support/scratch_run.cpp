#include "support/scratch_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorlan::testing {

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void scratch_dir::write(std::string_view name, std::string_view content) const {
  std::ofstream out(file(name), std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string scratch_dir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) return "<missing " + std::string(name) + ">";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool scratch_dir::exists(std::string_view name) const {
  return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

namespace {

// In the child: standard output as `options` asks; false when it cannot be set up.
bool set_up_console(const run_options& options, const std::string& console_path,
                    const int pipe_ends[2]) {
  switch (options.console) {
    case console_to::file: {
      int out = ::open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      return out >= 0 && ::dup2(out, 1) >= 0 && ::close(out) == 0;
    }
    case console_to::closed:
      return ::close(1) == 0;
    case console_to::full_device: {
      int out = ::open("/dev/full", O_WRONLY);
      return out >= 0 && ::dup2(out, 1) >= 0 && ::close(out) == 0;
    }
    case console_to::pipe_read_once:
      // The reader's end is the parent's alone, so that its leaving is seen.
      return ::dup2(pipe_ends[1], 1) >= 0 && ::close(pipe_ends[0]) == 0 &&
             ::close(pipe_ends[1]) == 0;
  }
  return false;
}

[[noreturn]] void run_child(const scratch_dir& dir, const run_options& options,
                            const int pipe_ends[2]) {
  int in = ::open(dir.file(".stdin").c_str(), O_RDONLY);
  int errors = ::open(dir.file(".errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || errors < 0 || ::dup2(in, 0) < 0 || ::dup2(errors, 2) < 0) ::_exit(125);
  ::close(in);
  ::close(errors);
  if (!set_up_console(options, dir.file(".console"), pipe_ends)) ::_exit(125);
  if (::chdir(dir.path().c_str()) != 0) ::_exit(125);
  if (options.open_files != 0) {
    rlimit limit{options.open_files, options.open_files};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
  }
  if (options.one_processor) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(125);
  }
  std::vector<char*> argv{const_cast<char*>("quorlan")};
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(QUORLAN_BINARY, argv.data());
  ::_exit(126);
}

// The first line that comes through `out`, which is then closed.
std::string read_first_line(int out) {
  std::string line;
  char c;
  while (::read(out, &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  ::close(out);
  return line;
}

}  // namespace

run_result run_in(const scratch_dir& dir, const run_options& options) {
  dir.write(".stdin", options.input);
  int pipe_ends[2] = {-1, -1};
  if (options.console == console_to::pipe_read_once && ::pipe(pipe_ends) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t child = ::fork();
  if (child == 0) run_child(dir, options, pipe_ends);
  run_result result;
  if (options.console == console_to::pipe_read_once) {
    ::close(pipe_ends[1]);
    result.console = read_first_line(pipe_ends[0]);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (options.console == console_to::file) result.console = dir.read(".console");
  result.errors = dir.read(".errors");
  for (const char* name : {".console", ".stdin", ".errors"}) {
    std::filesystem::remove(dir.file(name));
  }
  return result;
}

run_result run_on(const scratch_dir& dir, std::string_view listing_name) {
  return run_in(dir, {std::string(listing_name) + "\n"});
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string lines(std::initializer_list<std::string_view> each) {
  std::string text;
  for (std::string_view line : each) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace quorlan::testing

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

run_result run_in(const scratch_dir& dir, const run_options& options) {
  dir.write(".stdin", options.input);
  std::string console_path = dir.file(".console");
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open(dir.file(".stdin").c_str(), O_RDONLY);
    int out = ::open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(125);
    ::close(in);
    ::close(out);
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
    ::execl(QUORLAN_BINARY, "quorlan", static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  run_result result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.console = dir.read(".console");
  std::filesystem::remove(console_path);
  std::filesystem::remove(dir.file(".stdin"));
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

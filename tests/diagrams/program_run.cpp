/*
 * Runs a child process with its output sent to two temporary files and returns its exit status
 * with their contents. Files, unlike pipes, let the parent wait without having to drain output
 * while the child runs. The captures are created before the fork, filled by the child, then read
 * and deleted once it has been reaped.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quorlan::testing {

namespace {

std::string take_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  return text.str();
}

// mkstemp creates the file and replaces the X's within `pattern` itself, so the string returned is
// the real path.
std::string capture_file(const char* role) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-run-").string();
  pattern += role;
  pattern += "-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return pattern;
}

}  // namespace

program_result run_program(const std::vector<std::string>& argv, const std::string& folder,
                           int seconds) {
  std::string out_path = capture_file("out");
  std::string err_path = capture_file("err");
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_TRUNC);
    int err = ::open(err_path.c_str(), O_WRONLY | O_TRUNC);
    // The child leaves with _exit, so it neither runs the parent's exit handlers nor flushes its
    // copied buffers. Status 125 means the setup failed, 126 that the program could not be
    // started.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0) {
      ::_exit(125);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(126);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, WNOHANG) == 0) {
    // After the kill a blocking waitpid reaps the child; it ended by a signal, so its status is
    // reported as -1.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wait_status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  program_result result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = take_file(out_path);
  result.err = take_file(err_path);
  return result;
}

program_result run_diagrams(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {QUORLAN_DIAGRAMS_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, folder);
}

std::string folder_listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator gives no fixed order, so sorting is what makes listings comparable.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace quorlan::testing

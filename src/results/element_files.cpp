#include "results/element_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "concurrency/background_writer.h"
#include "run_failure.h"
#include "text/format.h"
#include "text/open_file_limit.h"
#include "text/write_all.h"

namespace quorlan {

std::string element_file_name(std::int32_t id, element_end end) {
  std::string name;
  print(name, "%ld", {id});
  name += end == element_end::a ? ".bfa" : ".bfb";
  return name;
}

namespace {

// Large models write a round on several threads, each taking at least this
// many files.
constexpr std::size_t files_per_writer = 2048;
// More shares than this gain no time: threads that open and close files at
// once queue for the process's table of descriptors, and at 100,000
// elements eight of them spent twice the system time of four.
constexpr std::size_t most_shares = 4;

}  // namespace

element_files::element_files(executor& jobs)
    : background_rounds_(jobs.has_workers()),
      jobs_(jobs),
      rounds_(jobs.make_lane("quorlan-rounds")) {}

std::uint32_t element_files::entry(std::int32_t id) {
  auto [found, added] = index_.try_emplace(id, static_cast<std::uint32_t>(entries_.size()));
  if (added) {
    element_entry added_entry;
    added_entry.a.id = added_entry.b.id = id;
    added_entry.b.end = element_end::b;
    entries_.push_back(std::move(added_entry));
  }
  return found->second;
}

int element_files::create_file(pending_file& file) {
  if (file.created) return 0;
  std::string name = file.name();
  // A file made new cannot be the listing; one call does it all.
  int fd = ::openat(folder_->fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  if (error == EEXIST) fd = open_existing(name, error);
  if (fd < 0) return error;
  file.created = true;
  ++created_;
  // Files stay open while the process may hold them; the rest are opened
  // again for each write.
  if (open_files_ < open_file_budget()) {
    file.fd = fd;
    ++open_files_;
  } else if (::close(fd) != 0) {
    return errno;
  }
  return 0;
}

// Opens a file that exists and empties it: without truncation first, since
// a name that is the listing itself must not destroy it. -1, with `error`
// set, when it cannot.
int element_files::open_existing(const std::string& name, int& error) const {
  int fd = ::openat(folder_->fd(), name.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    error = errno;
  } else if (listing_.known && info.st_dev == listing_.device && info.st_ino == listing_.inode) {
    error = is_the_listing;
  } else if (info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    error = errno;
  } else {
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

int element_files::create(std::int32_t id, element_end end) {
  return create_file(entries_[entry(id)].at(end));
}

std::uint32_t element_files::files_of(std::int32_t id) {
  std::uint32_t index = entry(id);
  for (element_end end : {element_end::a, element_end::b}) {
    pending_file& each = entries_[index].at(end);
    if (int error = create_file(each)) {
      throw cannot_create(each.name(), path_of(each.name()), error);
    }
  }
  return index;
}

void element_files::gather(std::string& text, const std::vector<line>& lines) {
  std::size_t offset = 0;
  for (const line& each : lines) {
    entries_[each.files].at(each.end).text.append(text, offset, each.length);
    offset += each.length;
  }
  gathered_ += text.size();
  text.clear();
  // Written on this thread, the lines need only one set of buffers, which
  // may then be twice as large: fewer rounds, fewer files opened again.
  if (gathered_ >= (background_rounds_ ? gather_limit : 2 * gather_limit)) start_round();
}

int element_files::write_out(pending_file& file) {
  int fd = file.fd >= 0
               ? file.fd
               : ::openat(folder_->fd(), file.name().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  int error = fd < 0 ? errno : write_all(fd, file.writing.data(), file.writing.size());
  if (file.fd < 0 && fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  file.writing.clear();
  if (file.error == 0) file.error = error;
  return error;
}

void element_files::note_failure(const pending_file& file) {
  if (!first_failure_) {
    first_failure_ = cannot_write(file.name(), path_of(file.name()), file.error);
  }
}

// Writes files [begin, end) of the round; returns the first that failed, or null.
const element_files::pending_file* element_files::write_files(std::size_t begin, std::size_t end) {
  const pending_file* failed = nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    if (write_out(*round_files_[i]) != 0 && failed == nullptr) failed = round_files_[i];
  }
  return failed;
}

// Writes every file of the round; returns the first that failed, or null.
const element_files::pending_file* element_files::write_round() {
  std::size_t files = round_files_.size();
  std::size_t shares = std::min({jobs_.threads(), most_shares, files / files_per_writer + 1});
  std::size_t share = (files + shares - 1) / shares;
  std::vector<const pending_file*> failed(shares, nullptr);
  jobs_.run_parts(shares, [&](std::size_t t) {
    std::size_t begin = std::min(files, t * share);
    failed[t] = write_files(begin, std::min(files, begin + share));
  });
  // The shares are in file order, so the first failure is in the first share that has one.
  for (const pending_file* file : failed) {
    if (file != nullptr) return file;
  }
  return nullptr;
}

// Hands what is gathered to a round of writes, on a lane of its own when
// there are workers, and gathers on into emptied buffers.
void element_files::start_round() {
  finish_round();
  round_files_.clear();
  for (element_entry& entry : entries_) {
    for (pending_file* file : {&entry.a, &entry.b}) {
      if (file->text.empty()) continue;
      file->text.swap(file->writing);
      round_files_.push_back(file);
    }
  }
  gathered_ = 0;
  rounds_.post([this] { round_failed_ = write_round(); });
  // Written on this thread, the lines need only one set of buffers.
  if (!background_rounds_) {
    for (pending_file* file : round_files_) file->text.swap(file->writing);
  }
}

void element_files::finish_round() {
  rounds_.wait();
  if (round_failed_ != nullptr) note_failure(*round_failed_);
  round_failed_ = nullptr;
}

std::size_t element_files::open_file_budget() {
  if (open_file_budget_ == unknown_budget) {
    // Room is left for the fixed streams and whatever the C library needs.
    constexpr std::size_t reserve = 64;
    std::size_t limit = open_file_limit();
    open_file_budget_ = limit > reserve ? limit - reserve : 0;
  }
  return open_file_budget_;
}

std::optional<run_failure> element_files::finish() {
  start_round();
  finish_round();
  for (element_entry& entry : entries_) {
    for (pending_file* file : {&entry.a, &entry.b}) {
      if (file->fd >= 0 && ::close(file->fd) != 0) {
        if (file->error == 0) file->error = errno;
        note_failure(*file);
      }
      file->fd = -1;
    }
  }
  return first_failure_;
}

// Whether `name` is a file this run created: its files are named from
// their ids, which read back the same.
bool element_files::wrote(const std::string& name) const {
  bool end_a = name.ends_with(".bfa");
  std::string_view digits(name.data(), name.size() - 4);
  std::int32_t id = 0;
  auto [stop, status] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (status != std::errc() || stop != digits.data() + digits.size()) return false;
  auto found = index_.find(id);
  if (found == index_.end()) return false;
  const pending_file& file = entries_[found->second].at(end_a ? element_end::a : element_end::b);
  return file.created && file.name() == name;
}

std::size_t element_files::others_in_folder() const {
  // A folder that cannot be listed has none that we could name.
  int fd = ::openat(folder_->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
  if (folder == nullptr) {
    if (fd >= 0) ::close(fd);
    return 0;
  }
  std::size_t others = 0;
  while (const dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    bool element_file = name.ends_with(".bfa") || name.ends_with(".bfb");
    // Our own files are most of the folder: they are ruled out before any stat.
    struct stat info;
    if (element_file && !wrote(name) && ::fstatat(fd, entry->d_name, &info, 0) == 0 &&
        S_ISREG(info.st_mode)) {
      ++others;
    }
  }
  ::closedir(folder);
  return others;
}

}  // namespace quorlan

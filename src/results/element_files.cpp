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

std::optional<std::int32_t> element_file_id(std::string_view name) {
  bool end_a = name.ends_with(".bfa");
  if (!end_a && !name.ends_with(".bfb")) return std::nullopt;
  std::string_view digits = name.substr(0, name.size() - 4);
  std::int32_t id = 0;
  auto [stop, status] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (status != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
  // "0101.bfa" is not a name the run gives.
  if (element_file_name(id, end_a ? element_end::a : element_end::b) != name) return std::nullopt;
  return id;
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
      rounds_(jobs.make_lane("quorlan-rounds")),
      maker_(jobs.make_lane("quorlan-create")) {}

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
  if (file.create_error == 0) file.create_error = try_create(file);
  return file.create_error;
}

int element_files::try_create(pending_file& file) {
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
  } else if (listing_.is(info)) {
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

void element_files::make_ahead(std::int32_t id) {
  std::size_t known = entries_.size();
  std::uint32_t index = entry(id);
  if (entries_.size() == known) return;
  ++ahead_;
  making_ = true;
  // The lane holds the entry itself: the deque keeps it in place while
  // entries are added after it.
  element_entry* pair = &entries_[index];
  maker_.post([this, pair] { make(*pair); });
}

void element_files::make(element_entry& pair) {
  if (maker_stopped_) return;
  try {
    for (pending_file* file : {&pair.a, &pair.b}) {
      maker_stopped_ = create_file(*file) != 0;
      if (maker_stopped_) break;
      made_ahead_.advance();
    }
  } catch (...) {
    maker_stopped_ = true;
    made_ahead_.stop();
    throw;
  }
  if (maker_stopped_) made_ahead_.stop();
}

bool element_files::finish_making() {
  making_ = false;
  maker_.wait();
  return all_made_ahead();
}

void element_files::abandon_making() {
  making_ = false;
  maker_.drain();
}

std::uint32_t element_files::files_of(std::int32_t id) {
  auto found = index_.find(id);
  // Files made ahead are the making's own until it ends; the run ends
  // anyway when one of them cannot be made.
  if (found != index_.end() && found->second < ahead_) return found->second;
  if (making_) finish_making();
  // Nothing is made after a file made ahead that could not be: the run ends at it.
  if (!all_made_ahead()) throw files_not_made{};
  std::uint32_t index = entry(id);
  for (element_end end : {element_end::a, element_end::b}) {
    pending_file& each = entries_[index].at(end);
    if (int error = create_file(each))
      throw cannot_create(each.name(), path_of(each.name()), error);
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
  file.written = file.written || (fd >= 0 && !file.writing.empty());
  if (file.waited) {
    // Lines that waited for their file to be made fill a larger buffer
    // than a round's: it goes, rather than stay with the file.
    std::string().swap(file.writing);
    file.waited = false;
  }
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
// there are workers, and gathers on into emptied buffers. While files are
// made ahead, only those made are written.
void element_files::start_round() {
  finish_round();
  std::size_t made = making_ ? made_for_round() : 0;
  round_files_.clear();
  gathered_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    for (element_end end : {element_end::a, element_end::b}) {
      pending_file* file = &entries_[i].at(end);
      if (file->text.empty()) continue;
      // Until the making ends, only it may say which files are made.
      bool ready = making_ ? made_ahead_number(i, end) < made : file->created;
      if (!ready) {
        gathered_ += file->text.size();
        file->waited = true;
        continue;
      }
      file->text.swap(file->writing);
      round_files_.push_back(file);
    }
  }
  rounds_.post([this] { round_failed_ = write_round(); });
  // Written on this thread, the lines need only one set of buffers.
  if (!background_rounds_) {
    for (pending_file* file : round_files_) file->text.swap(file->writing);
  }
}

// How many files made ahead a round may write: once at most
// most_left_behind of the lines gathered are for files not made yet.
// Throws files_not_made when the making stops short of that.
std::size_t element_files::made_for_round() {
  std::size_t made = made_ahead_.reached();
  std::size_t left_behind = 0;
  // From the last file to be made back: file n - 1 is made once n are.
  for (std::size_t n = 2 * ahead_; n > made; --n) {
    std::size_t file = n - 1;
    left_behind +=
        entries_[file / 2].at(file % 2 == 0 ? element_end::a : element_end::b).text.size();
    if (left_behind > most_left_behind) {
      made = made_ahead_.wait_until(n);
      if (made < n) throw files_not_made{};
      break;
    }
  }
  return made;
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

void element_files::empty_again() {
  try {
    finish_round();
  } catch (...) {
    // The run has failed already: that failure is the one told.
  }
  gathered_ = 0;
  first_failure_.reset();
  for (element_entry& entry : entries_) {
    for (pending_file* file : {&entry.a, &entry.b}) {
      file->text.clear();
      file->writing.clear();
      file->error = 0;
      if (file->written) empty_written(*file);
    }
  }
}

// A file that cannot be emptied keeps what it got, and is named for it.
void element_files::empty_written(pending_file& file) {
  file.written = false;
  int error = 0;
  if (file.fd >= 0) {
    if (::ftruncate(file.fd, 0) != 0) error = errno;
  } else if (int fd = open_existing(file.name(), error); fd >= 0) {
    ::close(fd);
  }
  if (error == 0) return;
  file.error = error;
  note_failure(file);
}

// Whether `name` is a file this run created: its files are named from
// their ids, which read back the same.
bool element_files::wrote(const std::string& name) const {
  std::optional<std::int32_t> id = element_file_id(name);
  if (!id) return false;
  auto found = index_.find(*id);
  if (found == index_.end()) return false;
  element_end end = name.ends_with(".bfa") ? element_end::a : element_end::b;
  return entries_[found->second].at(end).created;
}

std::size_t element_files::others_in_folder(const file_identity& also_ours) const {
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
    // Our own files are most of the folder: they are ruled out before any
    // stat. A listing or database named like an element file is not one left behind.
    struct stat info;
    if (element_file && !wrote(name) && ::fstatat(fd, entry->d_name, &info, 0) == 0 &&
        S_ISREG(info.st_mode) && !listing_.is(info) && !also_ours.is(info)) {
      ++others;
    }
  }
  ::closedir(folder);
  return others;
}

}  // namespace quorlan

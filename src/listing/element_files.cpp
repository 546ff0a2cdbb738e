/*
 * Gathers the text of each element's two files in memory and writes it in batches, through a
 * descriptor kept open or by reopening the file. The first create or append for an id makes its
 * entry, and creating a file empties what it held. A failed write does not stop the run at once:
 * the first failing name is kept until finish, which writes the remaining text, closes the
 * descriptors and reports it.
 */
#include "listing/element_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run_failure.h"
#include "text/format.h"
#include "text/out_file.h"

namespace quorlan {

std::string element_file_name(std::int32_t id, element_end end) {
  std::string name;
  print(name, "%ld", {id});
  name += end == element_end::a ? ".bfa" : ".bfb";
  return name;
}

element_files::element_entry& element_files::entry(std::int32_t id) {
  // The current size is the index the new entry will get; for a known id the stored index stays.
  auto [found, added] = index_.try_emplace(id, entries_.size());
  if (added) {
    element_entry added_entry;
    added_entry.a.name = element_file_name(id, element_end::a);
    added_entry.b.name = element_file_name(id, element_end::b);
    entries_.push_back(std::move(added_entry));
  }
  return entries_[found->second];
}

bool element_files::create_file(pending_file& file) {
  if (file.created) return true;
  // Opened without truncation first: a name that is the listing itself
  // must not destroy it.
  int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat info;
  // Device and inode identify the listing even under another path or link. A file that fstat
  // cannot describe is refused too, before anything is truncated.
  bool is_listing = ::fstat(fd, &info) != 0 || (listing_.known && info.st_dev == listing_.device &&
                                                info.st_ino == listing_.inode);
  if (is_listing || (info.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return false;
  }
  file.created = true;
  // Files stay open while the process may hold them; the rest are opened
  // again for each write.
  if (open_files_ < open_file_budget()) {
    file.fd = fd;
    ++open_files_;
  } else if (::close(fd) != 0) {
    return false;
  }
  return true;
}

bool element_files::create(std::int32_t id, element_end end) {
  return create_file(entry(id).at(end));
}

void element_files::append(std::int32_t id, element_end end, std::string_view text) {
  element_entry& files = entry(id);
  // Both files must exist before either end gets text.
  for (element_end each : {element_end::a, element_end::b}) {
    if (!create_file(files.at(each))) {
      throw run_failure{" Failed to open file: " + files.at(each).name + " \n"};
    }
  }
  files.at(end).text.append(text);
  gathered_ += text.size();
  // The limit is on the total over all files, so reaching it writes every file.
  if (gathered_ >= gather_limit) write_all_gathered();
}

void element_files::write_out(pending_file& file) {
  if (file.text.empty()) return;
  // Without O_APPEND a reopened file would be written from its start, over the earlier batches.
  int fd = file.fd >= 0 ? file.fd : ::open(file.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bool ok = fd >= 0 && write_all(fd, file.text.data(), file.text.size());
  if (file.fd < 0 && fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) note_failure(file);
  // Cleared even after a failure, so a later batch never repeats this text.
  file.text.clear();
}

void element_files::note_failure(const pending_file& file) {
  if (first_failure_.empty()) first_failure_ = file.name;
}

void element_files::write_all_gathered() {
  for (element_entry& entry : entries_) {
    write_out(entry.a);
    write_out(entry.b);
  }
  gathered_ = 0;
}

std::size_t element_files::open_file_budget() {
  if (open_file_budget_ == unknown_budget) {
    // Raise the soft limit to the hard one, then leave room for the fixed
    // streams and whatever the C library needs.
    constexpr rlim_t reserve = 64;
    rlimit limit{};
    open_file_budget_ = 0;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
      if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised{limit.rlim_max, limit.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
      }
      // The test keeps the unsigned subtraction from wrapping: a limit of 1024 gives 960 files,
      // and 64 or less gives none, so each write reopens its file.
      if (limit.rlim_cur > reserve)
        open_file_budget_ = static_cast<std::size_t>(limit.rlim_cur - reserve);
    }
  }
  return open_file_budget_;
}

bool element_files::finish(std::string& failed_name) {
  write_all_gathered();
  for (element_entry& entry : entries_) {
    for (pending_file* file : {&entry.a, &entry.b}) {
      if (file->fd >= 0 && ::close(file->fd) != 0) note_failure(*file);
      file->fd = -1;
    }
  }
  failed_name = first_failure_;
  return first_failure_.empty();
}

}  // namespace quorlan

#include "listing/element_files.h"

#include <fcntl.h>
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
  auto [found, added] = index_.try_emplace(id, entries_.size());
  if (added) {
    element_entry added_entry;
    added_entry.a.name = element_file_name(id, element_end::a);
    added_entry.b.name = element_file_name(id, element_end::b);
    entries_.push_back(std::move(added_entry));
  }
  return entries_[found->second];
}

bool element_files::create(std::int32_t id, element_end end) {
  pending_file& file = entry(id).at(end);
  if (file.created) return true;
  if (names_file(file.name, listing_)) return false;  // never truncate the listing
  int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::close(fd) != 0) return false;
  file.created = true;
  return true;
}

void element_files::append(std::int32_t id, element_end end, std::string_view text) {
  for (element_end each : {element_end::a, element_end::b}) {
    if (!create(id, each)) {
      throw run_failure{" Failed to open file: " + element_file_name(id, each) + " \n"};
    }
  }
  entry(id).at(end).text.append(text);
  gathered_ += text.size();
  if (gathered_ >= gather_limit_) write_all_gathered();
}

void element_files::write_out(pending_file& file) {
  if (file.text.empty()) return;
  int fd = ::open(file.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bool ok = fd >= 0 && write_all(fd, file.text.data(), file.text.size());
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok && first_failure_.empty()) first_failure_ = file.name;
  file.text.clear();
}

void element_files::write_all_gathered() {
  for (element_entry& entry : entries_) {
    write_out(entry.a);
    write_out(entry.b);
  }
  gathered_ = 0;
}

bool element_files::finish(std::string& failed_name) {
  write_all_gathered();
  failed_name = first_failure_;
  return first_failure_.empty();
}

}  // namespace quorlan

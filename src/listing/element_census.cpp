#include "listing/element_census.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "listing/census_reader.h"
#include "listing/section_scan.h"
#include "run_failure.h"
#include "run_state.h"
#include "text/format.h"

namespace quorlan {

namespace {

// Creates the files of each element on a thread of its own while the census
// goes on, in the order the elements are first met, and stops at the first
// file that cannot be created: it leaves what creating them after the census
// would leave, and the census then finds them made and only names them.
class early_creation {
 public:
  explicit early_creation(element_files& files) : files_(files), thread_([this] { run(); }) {}
  ~early_creation() { finish(); }

  void met(std::int32_t id) {
    if (!seen_.insert(id).second) return;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(id);
    }
    ready_.notify_one();
  }

  void finish() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ready_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return done_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::int32_t id = queue_.front();
      queue_.pop_front();
      lock.unlock();
      bool created = files_.create(id, element_end::a) && files_.create(id, element_end::b);
      lock.lock();
      if (!created) return;
    }
  }

  element_files& files_;
  std::unordered_set<std::int32_t> seen_;  // the census thread's own
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::int32_t> queue_;
  bool done_ = false;
  std::thread thread_;
};

// The rows of one force section, read as fscanf reads them: each read runs
// across line ends, and the trailing space of each format skips the white
// space after the row, line feeds included. A read that assigns nothing ends
// the rows; the character it stopped at is left for the scan's next line.
void census_rows(run_state& state, census_reader& reader, early_creation& creation) {
  for (;;) {
    if (reader.read(row_end::a) <= 0 || reader.read(row_end::b) <= 0) break;
    state.census.element_list.push_back(state.force.element_id);
    creation.met(state.force.element_id);
    // The format " %ld \n", written directly: this runs once per force row pair.
    char number[24];
    std::string& console = state.console.text();
    console += ' ';
    console.append(number, write_integer(number, state.force.element_id));
    console += " \n";
    state.console.written();
  }
  reader.convert_reals();
}

// " <id>.bfa \n <id>.bfb \n" once both files exist; a file that cannot be
// created ends the run after the names listed before it.
std::string created_names(element_files& files, std::int32_t id, out_file& console) {
  std::string names;
  for (element_end end : {element_end::a, element_end::b}) {
    std::string name = element_file_name(id, end);
    if (!files.create(id, end)) {
      console.text() += names;
      throw run_failure{" Failed to open file: " + name + " \n"};
    }
    names.append(" ").append(name).append(" \n");
  }
  return names;
}

void create_element_files(run_state& state) {
  // An element is listed at every census row that names it; its names are made once.
  std::unordered_map<std::int32_t, std::string> listed;
  state.census.element_list.for_each([&](std::int32_t id) {
    auto [names, first] = listed.try_emplace(id);
    if (first) names->second = created_names(state.census.files, id, state.console);
    state.console.text() += names->second;
    state.console.written();
  });
}

}  // namespace

void element_check(run_state& state) {
  print(state.console.text(), "\n element check \n", {});
  census_reader reader(state.files.listing, state.force);
  state.census.files.set_listing(state.files.listing.identity());
  early_creation creation(state.census.files);
  section_scan(
      state.files.listing, state.console, forces_title,
      [&] { census_rows(state, reader, creation); }, rewind_at_end::yes);
  creation.finish();
  print(state.console.text(), "\n\n Output filenames \n\n", {});
  create_element_files(state);
}

}  // namespace quorlan

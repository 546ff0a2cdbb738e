// The two result files of each beam element, "<id>.bfa" (end A) and
// "<id>.bfb" (end B). Models have tens of thousands of elements, more than a
// process may hold open, so lines are gathered in memory and written in
// large pieces, in rounds that run while the next lines are gathered; files
// the process cannot keep open are opened only for the moment of the write.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "concurrency/executor.h"
#include "results/element_end.h"
#include "run_failure.h"
#include "text/listing_reader.h"
#include "text/output_folder.h"

namespace quorlan {

std::string element_file_name(std::int32_t id, element_end end);

class element_files {
 public:
  // Lines gathered before a round writes them out: while a round runs,
  // the next lines fill a second set of buffers.
  static constexpr std::size_t gather_limit = std::size_t{16} << 20;
  static constexpr std::uint32_t no_files = static_cast<std::uint32_t>(-1);

  // Rounds run on a lane of `jobs`, their shares on its workers.
  explicit element_files(executor& jobs);
  element_files(const element_files&) = delete;
  element_files& operator=(const element_files&) = delete;

  void set_listing(const file_identity& listing) { listing_ = listing; }
  // The files are made in `folder` (by default the working folder), which outlives them.
  void set_folder(const output_folder& folder) { folder_ = &folder; }
  // How messages name the file `name`: in the folder as the user named it.
  std::string path_of(std::string_view name) const { return folder_->path_of(name); }

  // Creates (or truncates) a file of `id` the first time it is named: 0, or
  // why it cannot be created (an errno, or is_the_listing).
  int create(std::int32_t id, element_end end);

  // The element `id`'s pair of files, created first when they do not exist
  // yet; throws cannot_create() when that fails.
  std::uint32_t files_of(std::int32_t id);

  // One line of gathered text: its length and the file it goes to.
  struct line {
    std::uint32_t files;  // from files_of()
    element_end end;
    std::uint32_t length;
  };
  // Gathers `text`, which holds `lines` one after the other, and empties
  // `text`; writes everything out when enough is gathered.
  void gather(std::string& text, const std::vector<line>& lines);

  // Writes everything gathered and closes every file; the failure of the
  // first file whose data could not be written, if one could not.
  std::optional<run_failure> finish();

  // How many files this run has created.
  std::size_t created() const { return created_; }
  // How many element files in the folder this run did not write.
  std::size_t others_in_folder() const;

 private:
  struct pending_file {
    // Named when needed, from its element: a name kept for each of many
    // files would hold megabytes.
    std::string name() const { return element_file_name(id, end); }

    std::string text;     // gathered, not written yet
    std::string writing;  // being written by the round in flight
    std::int32_t id = 0;
    element_end end = element_end::a;
    bool created = false;
    int fd = -1;    // while it stays open
    int error = 0;  // of the first write that failed
  };
  struct element_entry {
    pending_file a;
    pending_file b;
    pending_file& at(element_end end) { return end == element_end::a ? a : b; }
    const pending_file& at(element_end end) const { return end == element_end::a ? a : b; }
  };

  std::uint32_t entry(std::int32_t id);
  bool wrote(const std::string& name) const;
  int create_file(pending_file& file);
  int open_existing(const std::string& name, int& error) const;
  void note_failure(const pending_file& file);
  std::size_t open_file_budget();
  int write_out(pending_file& file);
  const pending_file* write_files(std::size_t begin, std::size_t end);
  const pending_file* write_round();
  void start_round();
  void finish_round();

  static constexpr std::size_t unknown_budget = static_cast<std::size_t>(-1);

  // With workers, rounds run on a lane of their own while the next lines
  // are gathered.
  const bool background_rounds_;
  file_identity listing_;
  const output_folder* folder_ = &working_folder();
  std::size_t open_file_budget_ = unknown_budget;
  std::size_t open_files_ = 0;
  std::size_t gathered_ = 0;
  std::deque<element_entry> entries_;  // a deque: a round in flight holds pointers to files
  std::vector<pending_file*> round_files_;
  const pending_file* round_failed_ = nullptr;
  std::unordered_map<std::int32_t, std::uint32_t> index_;
  std::size_t created_ = 0;
  std::optional<run_failure> first_failure_;
  // Writes to different files run side by side in the kernel, so a round
  // is cut into shares written at once.
  executor& jobs_;
  lane& rounds_;
};

}  // namespace quorlan

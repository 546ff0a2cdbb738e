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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "concurrency/executor.h"
#include "concurrency/progress_mark.h"
#include "results/element_end.h"
#include "run_failure.h"
#include "text/listing_reader.h"
#include "text/output_folder.h"

namespace quorlan {

std::string element_file_name(std::int32_t id, element_end end);

// The element whose file is named `name`, as element_file_name() names it,
// or none for any other name.
std::optional<std::int32_t> element_file_id(std::string_view name);

// Thrown where the force pass would wait for a file made ahead when the
// making stopped short of it: the run then tells why it could not be made.
struct files_not_made {};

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
  // why it cannot be created (an errno, or is_the_listing). A file that
  // could not be made ahead is not tried again: that failure is the one told.
  int create(std::int32_t id, element_end end);

  // Makes the files of `id` ahead, on a lane of their own, while the caller
  // goes on: elements in the order they are first named, end A before end
  // B, stopping at the first file that cannot be made. An id named again
  // is passed over.
  void make_ahead(std::int32_t id);
  // Whether every file named to make_ahead() is made already.
  bool all_made_ahead() const { return made_ahead_.reached() == 2 * ahead_; }
  // Waits for the making to end; whether every file was made. Throws the
  // failure of a making that failed.
  bool finish_making();
  // After the census failed: the making ends, and its failure gives way.
  void abandon_making();

  // The element `id`'s pair of files, created first when they do not exist
  // yet; throws cannot_create() when that fails. An element not made ahead
  // gets its files after all those that are.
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
  // After a file made ahead could not be made: what was gathered goes, and
  // every file made is left empty, as it was made.
  void empty_again();

  // How many files this run has created.
  std::size_t created() const { return created_; }
  // How many element files in the folder this run did not write, nor read
  // (the listing), nor wrote under such a name (`also_ours`: the database).
  std::size_t others_in_folder(const file_identity& also_ours = {}) const;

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
    bool written = false;  // a round wrote some of it
    bool waited = false;   // its lines waited for it to be made
    int create_error = 0;  // why it could not be created
    int fd = -1;           // while it stays open
    int error = 0;         // of the first write that failed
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
  int try_create(pending_file& file);
  void make(element_entry& pair);
  void empty_written(pending_file& file);
  std::size_t made_for_round();
  // Where a file comes in the making ahead: end A, then end B, of each element in turn.
  static std::size_t made_ahead_number(std::size_t entry, element_end end) {
    return 2 * entry + (end == element_end::a ? 0 : 1);
  }
  int open_existing(const std::string& name, int& error) const;
  void note_failure(const pending_file& file);
  std::size_t open_file_budget();
  int write_out(pending_file& file);
  const pending_file* write_files(std::size_t begin, std::size_t end);
  const pending_file* write_round();
  void start_round();
  void finish_round();

  static constexpr std::size_t unknown_budget = static_cast<std::size_t>(-1);
  // While files are made ahead, the lines of those not made yet stay
  // gathered; a round first waits for the making until at most this much
  // stays behind, so that a round still frees half of what it may gather.
  static constexpr std::size_t most_left_behind = gather_limit / 2;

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
  // The first ahead_ entries are made ahead, on the maker lane, which
  // alone touches their creation until finish_making(); made_ahead_
  // counts their files made, in order.
  lane& maker_;
  progress_mark made_ahead_;
  std::size_t ahead_ = 0;
  bool making_ = false;         // the making may not have ended
  bool maker_stopped_ = false;  // the maker lane's own
};

}  // namespace quorlan

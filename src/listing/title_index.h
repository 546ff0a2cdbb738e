// Where the lines that hold section titles start, found on a lane of its
// own while the census reads the listing, so that the passes after it go
// from title to title instead of reading the whole listing again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "text/line_search.h"
#include "text/listing_reader.h"

namespace quorlan {

class title_index {
 public:
  explicit title_index(executor& jobs) : finder_(jobs.make_lane("quorlan-titles")) {}
  title_index(const title_index&) = delete;
  title_index& operator=(const title_index&) = delete;

  // Starts looking for `titles` (constants that outlive the index) in `listing`.
  void start(const listing_reader& listing, std::vector<std::string_view> titles);

  // The offsets, in order, of every line in which `title`'s text occurs, or
  // null when the index has none for it (never started, a read error, or
  // too many such lines to keep). Waits for the index to be complete.
  const std::vector<std::uint64_t>* lines_holding(std::string_view title);

 private:
  struct title_lines {
    line_search search;
    std::vector<std::uint64_t> starts;
    bool complete = true;
  };
  void run(const listing_reader& listing);
  void find_lines(std::string_view text, std::uint64_t base);

  std::vector<title_lines> titles_;
  lane& finder_;
};

}  // namespace quorlan

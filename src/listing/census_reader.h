// The census's formatted reads on the listing stream, "%ld %lf %lf %lf %lf
// %lf %lf %lf " for end A and "%lf %lf %lf %lf %lf %lf %lf " for end B, as
// fscanf does them. When the current line holds exactly the fields of the
// read and white space, the stream read takes just that line, so the line
// is checked as a line, which is much faster: only the element id is
// converted, and the reals of the last such line are converted when a later
// read needs them (only the force values the census leaves are ever used).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concurrency/executor.h"
#include "listing/force_rows.h"
#include "text/listing_reader.h"

namespace quorlan {

// What the lines of the listing hold, worked out ahead on several threads,
// for the lines where a census read starts: after a row read as a line, the
// read's trailing space leaves the listing at the first printing character
// of a later line.
class row_shapes {
 public:
  struct shape {
    std::uint64_t offset;  // of the line's first printing character
    std::size_t length;    // from there to the line feed, included
    std::int32_t id;
    bool end_a;
    bool end_b;
  };

  // Learns on the calling thread and the workers of `jobs`.
  explicit row_shapes(executor& jobs);

  // Whether the lines at `offset` have been looked at.
  bool covers(std::uint64_t offset) const { return offset < covered_until_; }
  // The shape of the line whose first printing character is at `offset`, if known.
  const shape* find(std::uint64_t offset);
  // Works out the shapes of the whole lines the reader holds from its position on.
  void learn(const listing_reader& in);

 private:
  executor& jobs_;
  std::vector<std::vector<shape>> pieces_;  // one per part of a learning, kept for their memory
  std::size_t parts_ = 0;                   // of the last learning
  std::size_t piece_ = 0;                   // where find() looks on from
  std::size_t next_ = 0;
  std::uint64_t covered_until_ = 0;
};

class census_reader {
 public:
  // Works ahead on the workers of `jobs` when it has some.
  census_reader(listing_reader& in, force_line& values, executor& jobs);

  // One read: the number of fields assigned, or end_of_input.
  int read(element_end end);
  // Both reads assign all seven reals, so the last line read as a line holds them.
  void convert_reals();

 private:
  std::string_view fitting_line(element_end end, std::int32_t& id);

  listing_reader& in_;
  force_line& f_;
  bool has_helpers_;
  row_shapes shapes_;
  std::string unconverted_;
  element_end unconverted_end_ = element_end::a;
  bool has_unconverted_ = false;
};

}  // namespace quorlan

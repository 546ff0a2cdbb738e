// The stages after the census, run while the census's element files are
// still being made. What they show is held back and what they write can be
// taken back, so that a run whose making stops short at a file shows and
// leaves what it would had the stages waited: the census's failure at that
// file, the fixed outputs empty, no database.
#pragma once

#include <cstddef>
#include <exception>

namespace quorlan {

struct run_state;

class creation_overlap {
 public:
  // The transcript held while the files are made: when it grows past
  // this, the stages wait for the making rather than hold more.
  static constexpr std::size_t most_held = std::size_t{8} << 20;

  // Names the census's files now, once they are made, unless they are still
  // being made on a worker, every fixed output is a regular file (which can
  // be emptied again) and the standard streams are apart (so that holding
  // one back does not change how the two mix).
  creation_overlap(run_state& state, bool streams_apart);
  creation_overlap(const creation_overlap&) = delete;
  creation_overlap& operator=(const creation_overlap&) = delete;

  // Waits for the files to be made. Then names them and shows what was held
  // back; or, when the making stopped short, takes back what the stages
  // wrote and throws the census's failure, which comes before any of
  // theirs. Called when the stages end, and again when one fails.
  void end();

 private:
  bool made();
  void release();
  void take_back();

  run_state& state_;
  bool overlapping_ = false;
  std::exception_ptr making_failure_;
};

}  // namespace quorlan

/*
 * Spreads points over equal columns of x, keeps the lowest and the highest of each, and turns them
 * into a curve in drawing order. Lines are kept apart from the points, as differences per column
 * that result() sums up, so a line costs the same however many columns it crosses.
 */
#include "diagrams/compute/column_reducer.h"

#include <cmath>

namespace quorlan {

bool drawn_before(const plot_point& first, const plot_point& second) {
  if (first.x != second.x) return first.x < second.x;
  if (first.other != second.other) return first.other < second.other;
  return first.sequence < second.sequence;
}

column_reducer::column_reducer(double low, double high, std::size_t columns)
    : low_(low),
      scale_(high > low ? static_cast<double>(columns) / (high - low) : 0),
      columns_(columns == 0 ? 1 : columns),
      crossings_(columns_.size() + 1, 0) {}

std::size_t column_reducer::column_of(double x) const {
  double at = std::floor((x - low_) * scale_);
  // The negated test also sends a nan to column 0. Over [0, 10] in 5 columns, x = 10 gives 5, past
  // the last, and counts in column 4.
  if (!(at > 0)) return 0;
  double last = static_cast<double>(columns_.size() - 1);
  return at >= last ? columns_.size() - 1 : static_cast<std::size_t>(at);
}

void column_reducer::merge_later(const column_reducer& later) {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const column& theirs = later.columns_[c];
    if (!theirs.used) continue;
    if (!columns_[c].used) {
      columns_[c] = theirs;
      continue;
    }
    // Added after this one's points, so of equal values the earlier one stays.
    add(theirs.low);
    add(theirs.high);
  }
  for (std::size_t c = 0; c < crossings_.size(); ++c) crossings_[c] += later.crossings_[c];
}

reduced_curve column_reducer::result() const {
  reduced_curve curve;
  std::int32_t crossing = 0;
  bool open = false;  // every column since the last point is crossed
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const column& slot = columns_[c];
    if (slot.used) {
      if (!curve.points.empty()) curve.joined.push_back(open);
      bool one = slot.low.sequence == slot.high.sequence;
      bool low_first = drawn_before(slot.low, slot.high);
      curve.points.push_back(one || low_first ? slot.low : slot.high);
      curve.columns.push_back(c);
      if (!one) {
        curve.joined.push_back(true);
        curve.points.push_back(low_first ? slot.high : slot.low);
        curve.columns.push_back(c);
      }
      open = true;
    }
    // A line from column 2 to 5 is +1 at 2 and -1 at 5: the sum is 1 after columns 2 to 4, so the
    // points at its ends are joined.
    crossing += crossings_[c];
    if (crossing == 0) open = false;
  }
  return curve;
}

}  // namespace quorlan

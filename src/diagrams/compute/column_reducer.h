// Reduces a curve of any number of points to at most two per horizontal
// pixel column, its smallest and its largest value there, so that every
// peak stays visible however many points fall into one column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorlan {

// Where the other end of a point's element lies, which orders the points of
// one x: the line arriving from the left is drawn before the one leaving to
// the right, so a jump at a grid is drawn where it is.
enum class other_end : std::uint8_t { left, none, right };

struct plot_point {
  double x = 0;
  double value = 0;
  std::int32_t element = 0;  // 0 for a point of no element (the envelope)
  std::int32_t grid = 0;
  std::uint32_t load_case = 0;
  other_end other = other_end::none;
  std::uint64_t sequence = 0;  // order of arrival
};

// The order in which the points of one column are drawn.
bool drawn_before(const plot_point& first, const plot_point& second);

struct reduced_curve {
  std::vector<plot_point> points;    // column by column, in drawing order
  std::vector<std::size_t> columns;  // the column of each point
  // joined[i]: the line from points[i] to points[i + 1] is drawn; it is not
  // where no element spans the columns between them.
  std::vector<bool> joined;
};

class column_reducer {
 public:
  // `columns` columns of equal width over [low, high]; x outside that range
  // counts in the first or last column.
  column_reducer(double low, double high, std::size_t columns);

  std::size_t column_of(double x) const;
  // Adds a point with a finite x and value.
  void add(const plot_point& point) { add_at(column_of(point.x), point); }
  // The same in the point's column, found once for the points of one x.
  void add_at(std::size_t c, const plot_point& point) {
    column& slot = columns_[c];
    if (!slot.used) {
      slot = {point, point, true};
      return;
    }
    // Of equal values the first one stays.
    if (point.value < slot.low.value) slot.low = point;
    if (point.value > slot.high.value) slot.high = point;
  }
  // Notes a line drawn from x `from` to x `to`, joining the columns between.
  void join(double from, double to) { join_columns(column_of(from), column_of(to)); }
  // The same between the columns of its ends.
  void join_columns(std::size_t first, std::size_t last) {
    if (first > last) std::swap(first, last);
    if (first == last) return;
    ++crossings_[first];
    --crossings_[last];
  }
  // Takes in the points and lines of a reducer over the same columns whose
  // points all arrived after this one's.
  void merge_later(const column_reducer& later);
  reduced_curve result() const;

 private:
  struct column {
    plot_point low;
    plot_point high;
    bool used = false;
  };

  double low_;
  double scale_;
  std::vector<column> columns_;
  // starts_[c] - ends_[c] summed over c' <= c: the lines that cross from
  // column c to column c + 1.
  std::vector<std::int32_t> crossings_;
};

}  // namespace quorlan

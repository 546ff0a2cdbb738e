#include "forces/force_batch.h"

#include <cmath>

#include "forces/lookups.h"
#include "text/scan.h"

namespace quorlan {

namespace {

class batch_writer {
 public:
  batch_writer(force_batch& batch, const force_line& values, const force_model& model,
               const batch_stop& stop)
      : batch_(batch), f_(values), model_(model), stop_(stop) {}

  // Writes one pair; false at a failure, which the batch then holds.
  bool write_pair(const force_batch::row_pair& pair) {
    line_cursor end_a(row(pair.a_begin, pair.a_end));
    int assigned = scan_fields(end_a, trailing_space::yes, f_.element_id, f_.lead, f_.bm1, f_.bm2,
                               f_.shear1, f_.shear2, f_.value5, f_.value6);
    if (assigned < 8) batch_.used_earlier_values = true;
    const element_row* element = lookup_element(model_.elements, f_.element_id, batch_.failure);
    if (element == nullptr) return false;
    if (!write_row(element_end::a, *element)) return false;
    if (pair.b_begin == pair.b_end) return true;

    line_cursor end_b(row(pair.b_begin, pair.b_end));
    assigned = scan_fields(end_b, trailing_space::yes, f_.lead, f_.bm1, f_.bm2, f_.shear1,
                           f_.shear2, f_.value5, f_.value6);
    if (assigned < 7) batch_.used_earlier_values = true;
    return write_row(element_end::b, *element);
  }

  const force_line& values() const { return f_; }

 private:
  std::string_view row(std::size_t begin, std::size_t end) const {
    return std::string_view(batch_.text).substr(begin, end - begin);
  }

  // The element file line, then, at the end grid, the summary and curve lines.
  bool write_row(element_end end, const element_row& element) {
    if (batch_.element_pieces.size() == stop_.before_row) {
      batch_.failure = stop_.failure;
      return false;
    }
    const force_fields forces = {exponential_field(f_.bm1),    exponential_field(f_.bm2),
                                 exponential_field(f_.shear1), exponential_field(f_.shear2),
                                 exponential_field(f_.value5), exponential_field(f_.value6)};
    std::size_t begin = batch_.element_text.size();
    append_element_line(batch_.element_text, forces);
    batch_.element_pieces.push_back(
        {f_.element_id, static_cast<std::uint32_t>(model_.elements.index_of(element)), end,
         static_cast<std::uint32_t>(batch_.element_text.size() - begin)});

    std::int32_t grid_id = end == element_end::a ? element.end_a_grid : element.end_b_grid;
    std::size_t grid = find_grid(model_.node, grid_id, batch_.failure);
    if (grid == node_table::no_row) return false;
    const grid_fields& at = model_.coordinates[grid];
    batch_.hits.push_back({grid, std::fabs(f_.bm1), std::fabs(f_.shear1)});
    append_summary_line(batch_.summary, end, f_.element_id, grid_id, at, forces);
    for (std::size_t i = 0; i < batch_.curves.size(); ++i) {
      append_curve_line(batch_.curves[i], at.x, forces[i]);
    }
    return true;
  }

  force_batch& batch_;
  force_line f_;
  const force_model& model_;
  const batch_stop& stop_;
};

}  // namespace

void force_batch::clear_rows() {
  text.clear();
  pairs.clear();
  titles.clear();
}

void force_batch::clear_results() {
  summary.clear();
  for (std::string& curve : curves) curve.clear();
  element_text.clear();
  element_pieces.clear();
  hits.clear();
  used_earlier_values = false;
  pairs_written = 0;
  failure.clear();
}

void write_batch(force_batch& batch, const force_line& values, const force_model& model,
                 const batch_stop& stop) {
  batch.clear_results();
  batch_writer writer(batch, values, model, stop);
  for (const force_batch::row_pair& pair : batch.pairs) {
    if (!writer.write_pair(pair)) break;
    ++batch.pairs_written;
  }
  batch.last_values = writer.values();
}

}  // namespace quorlan

/*
 * Turns the copied listing rows of one batch into its summary, curve and element texts, with the
 * records needed to add them to the files later. write_batch drops the old results, then takes the
 * pairs in order through one batch_writer, whose force values carry over from row to row. The
 * first failure ends the loop and stays in the batch beside what was written before it. cut_before
 * shortens written results to an earlier row, and committed_rows lists the rows that reached the
 * summary.
 */
#include "forces/force_batch.h"

#include <cmath>

#include "text/scan.h"

namespace quorlan {

namespace {

class batch_writer {
 public:
  batch_writer(force_batch& batch, const force_line& values, const force_model& model)
      : batch_(batch),
        f_(values),
        forces_{{{values.bm1, {}},
                 {values.bm2, {}},
                 {values.shear1, {}},
                 {values.shear2, {}},
                 {values.value5, {}},
                 {values.value6, {}}}},
        model_(model) {}

  // Writes one pair; false at a failure, which the batch then holds.
  bool write_pair(const force_batch::row_pair& pair) {
    // A short row is no failure here: fields it lacks keep the values of the row before, and only
    // the flag is set.
    read(element_end::a, pair.a_begin, pair.a_end);
    const element_row* element = lookup_element(pair.a_offset);
    if (element == nullptr) return false;
    if (!write_row(element_end::a, *element, pair.a_offset)) return false;
    if (pair.b_begin == pair.b_end) return true;
    read(element_end::b, pair.b_begin, pair.b_end);
    // End B is written against the element found for end A, without a second lookup.
    return write_row(element_end::b, *element, pair.b_offset);
  }

  // The id and lead are read straight into f_, but its forces stay as they were at the start, so
  // the current ones are copied over them.
  force_line values() const {
    force_line values = f_;
    values.bm1 = forces_[bm1].value;
    values.bm2 = forces_[bm2].value;
    values.shear1 = forces_[shear1].value;
    values.shear2 = forces_[shear2].value;
    values.value5 = forces_[value5].value;
    values.value6 = forces_[value6].value;
    return values;
  }

 private:
  void read(element_end end, std::size_t begin, std::size_t end_offset) {
    line_cursor row(std::string_view(batch_.text).substr(begin, end_offset - begin));
    if (read_row(row, end, trailing_space::yes, f_.element_id, f_.lead, forces_) <
        row_fields(end)) {
      batch_.used_earlier_values = true;
    }
  }

  double force(force_value which) const { return forces_[which].value; }

  // The last definition of the element of the row at `offset`.
  const element_row* lookup_element(std::uint64_t offset) {
    const element_row* element = model_.elements.find(f_.element_id);
    if (element == nullptr) batch_.failure = element_not_found(f_.element_id, offset);
    return element;
  }

  // The first grid row of `grid_id`, the `end` grid of the row at `offset`.
  std::size_t find_grid(std::int32_t grid_id, element_end end, std::uint64_t offset) {
    std::size_t grid = model_.node.find(grid_id);
    if (grid == grid_table::no_row) {
      batch_.failure =
          grid_not_found(grid_id, offset, f_.element_id, end == element_end::a ? 'A' : 'B');
    }
    return grid;
  }

  // The element file line, then, at the end grid, the summary and curve lines.
  bool write_row(element_end end, const element_row& element, std::uint64_t offset) {
    // Each value's text comes from the digits it was read from where they tell it.
    const force_fields forces = {
        exponential_field(forces_[bm1]),    exponential_field(forces_[bm2]),
        exponential_field(forces_[shear1]), exponential_field(forces_[shear2]),
        exponential_field(forces_[value5]), exponential_field(forces_[value6])};
    std::size_t begin = batch_.element_text.size();
    append_element_line(batch_.element_text, forces);
    std::int32_t grid_id = end == element_end::a ? element.end_a_grid : element.end_b_grid;
    // Recorded before the grid is looked up, so a row whose grid is missing keeps its element line
    // and its entry here, but gets no hit and no summary line. The summary and curve sizes are
    // taken before this row's lines are added; the size of the first curve stands for every curve,
    // which needs a row's line to be equally long in each.
    batch_.rows.push_back(
        {f_.element_id,
         static_cast<std::uint32_t>(model_.elements.index_of(element)),
         end,
         static_cast<std::uint32_t>(batch_.element_text.size() - begin),
         static_cast<std::uint32_t>(batch_.pairs_written),
         batch_.summary.size(),
         batch_.curves[0].size(),
         grid_id,
         {force(bm1), force(bm2), force(shear1), force(shear2), force(value5), force(value6)}});

    std::size_t grid = find_grid(grid_id, end, offset);
    if (grid == grid_table::no_row) return false;
    const grid_fields& at = model_.coordinates[grid];
    // Added only once the grid is known, so hits[i] belongs to rows[i], and hits is at most one
    // shorter than rows.
    batch_.hits.push_back({grid, std::fabs(force(bm1)), std::fabs(force(shear1))});
    append_summary_line(batch_.summary, end, f_.element_id, grid_id, at, forces);
    for (std::size_t i = 0; i < batch_.curves.size(); ++i) {
      append_curve_line(batch_.curves[i], at.x, forces[i]);
    }
    return true;
  }

  force_batch& batch_;
  force_line f_;  // its element id and lead; the forces are forces_
  std::array<real_field, force_value_count> forces_;
  const force_model& model_;
};

// Leaves the copied text, pairs and titles alone, since a batch may be written a second time from
// them.
void clear_results(force_batch& batch) {
  batch.summary.clear();
  for (std::string& curve : batch.curves) curve.clear();
  batch.element_text.clear();
  batch.rows.clear();
  batch.hits.clear();
  batch.used_earlier_values = false;
  batch.pairs_written = 0;
  batch.failure.reset();
}

}  // namespace

void force_batch::clear_rows() {
  text.clear();
  pairs.clear();
  titles.clear();
}

// `row` must be an index into rows. With element lines of 80, 80 and 75 bytes, a cut at row 2
// keeps 160 bytes of element_text, two hits and two rows.
void force_batch::cut_before(std::size_t row, run_failure stop) {
  const written_row& cut = rows[row];
  std::size_t element_bytes = 0;
  for (std::size_t i = 0; i < row; ++i) element_bytes += rows[i].length;
  element_text.resize(element_bytes);
  summary.resize(cut.summary_begin);
  for (std::string& curve : curves) curve.resize(cut.curve_begin);
  hits.resize(row);
  // Read before rows shrinks, as `cut` refers into it. A cut at an end-B row also counts its pair
  // as unwritten, though the end-A row stays.
  pairs_written = cut.pair;
  rows.resize(row);
  failure = std::move(stop);
}

// Coordinates are formatted once and found by the index node.find gives, so the grid rows must not
// change afterwards; both tables are held by reference and must outlive the model.
force_model::force_model(const element_table& element_rows, const grid_table& grid_rows)
    : elements(element_rows), node(grid_rows) {
  coordinates.reserve(grid_rows.rows().size());
  for (const grid_row& row : grid_rows.rows()) {
    coordinates.push_back(coordinate_fields(row.x, row.y, row.z));
  }
}

std::vector<committed_force_row> committed_rows(const force_batch& batch) {
  std::vector<committed_force_row> rows;
  rows.reserve(batch.hits.size());  // a hit for every row in the summary
  // Bounded by hits, not rows: the last row may have failed at its grid.
  for (std::size_t i = 0; i < batch.hits.size(); ++i) {
    const force_batch::written_row& row = batch.rows[i];
    const force_batch::row_pair& pair = batch.pairs[row.pair];
    rows.push_back({row.id, row.definition, row.end, row.grid, row.forces,
                    row.end == element_end::a ? pair.a_offset : pair.b_offset});
  }
  return rows;
}

void write_batch(force_batch& batch, const force_line& values, const force_model& model) {
  clear_results(batch);
  batch_writer writer(batch, values, model);
  for (const force_batch::row_pair& pair : batch.pairs) {
    if (!writer.write_pair(pair)) break;
    // Counts whole pairs, and meanwhile serves as the index stored in each written row. A failure
    // in the third pair leaves it at 2.
    ++batch.pairs_written;
  }
  batch.last_values = writer.values();
}

}  // namespace quorlan

// libFuzzer target: quorlan-diagrams' reading of a run's results. An input
// that starts as an SQLite file does is a results database, drawn as it is;
// any other holds beam_summary.out, then a form feed, then
// absolute_values.out, then, after another form feed, the lines of a
// --combinations file. Every line of the two result files goes through both
// line readers, and a line read is written again and read back, which must
// give the same text a second time; then the folder is drawn, with the
// combinations when they parse. Drawing, page and CSV table, either
// succeeds or fails with a message.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagrams/compute/load_combination.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/diagrams_run.h"
#include "fuzz_scratch.h"
#include "results/absolute_values_out.h"
#include "results/force_lines.h"

namespace {

std::string written(const quorlan::summary_line& line) {
  quorlan::force_fields forces;
  for (std::size_t i = 0; i < forces.size(); ++i) {
    forces[i] = quorlan::exponential_field(line.forces[i]);
  }
  std::string text;
  quorlan::append_summary_line(
      text, line.end, line.element, line.grid,
      quorlan::coordinate_fields(line.position[0], line.position[1], line.position[2]), forces);
  return text;
}

std::string written(const quorlan::envelope_line& line) {
  std::string text;
  quorlan::append_envelope_line(text, line.grid, line.x, line.bm1, line.shear1);
  return text;
}

bool read_line(std::string_view text, quorlan::summary_line& line) {
  return quorlan::read_summary_line(text, line);
}

bool read_line(std::string_view text, quorlan::envelope_line& line) {
  return quorlan::read_envelope_line(text, line);
}

std::vector<double> reals_of(const quorlan::summary_line& line) {
  std::vector<double> reals(line.position.begin(), line.position.end());
  reals.insert(reals.end(), line.forces.begin(), line.forces.end());
  return reals;
}

std::vector<double> reals_of(const quorlan::envelope_line& line) {
  return {line.x, line.bm1, line.shear1};
}

// Whether a real of `line` within a rounding of the largest double came
// back infinite: its digits rounded up past that double ("1.7977e+308"),
// which the format cannot avoid.
template <typename line_kind>
bool rounded_past_largest(const line_kind& line, const line_kind& again) {
  constexpr double rounds_up_from = 1.79765e308;  // "%.4e" gives "1.7977e+308"
  std::vector<double> before = reals_of(line), after = reals_of(again);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (std::isfinite(before[i]) && std::fabs(before[i]) >= rounds_up_from && std::isinf(after[i]))
      return true;
  }
  return false;
}

// A line the reader takes, written as quorlan writes it, reads back to
// what gives that same text again.
template <typename line_kind>
void check_line(std::string_view text) {
  line_kind line;
  if (!read_line(text, line)) return;
  std::string once = written(line);
  std::string_view without_feed(once.data(), once.size() - 1);
  line_kind again;
  if (once.back() != '\n' || !read_line(without_feed, again)) std::abort();
  if (written(again) != once && !rounded_past_largest(line, again)) std::abort();
}

void check_lines(std::string_view text) {
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    check_line<quorlan::summary_line>(line);
    check_line<quorlan::envelope_line>(line);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
  }
}

// Draws the results at `source`, a folder or a database.
void draw(const std::filesystem::path& folder, const std::filesystem::path& source,
          std::vector<quorlan::load_combination> combinations = {}) {
  try {
    quorlan::run_diagrams({.folder = source.string(),
                           .csv_path = (folder / "table.csv").string(),
                           .combinations = std::move(combinations)});
  } catch (const quorlan::diagrams_failure&) {
  }
}

// The part of `input` after its first form feed, and `input` cut before it.
std::string_view split_at_form_feed(std::string_view& input) {
  std::size_t split = input.find('\f');
  std::string_view after =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  input = input.substr(0, split);
  return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = quorlan::fuzzing::scratch_folder();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with(std::string_view("SQLite format 3", 16))) {
    quorlan::fuzzing::write_file(folder / "results.db", input);
    draw(folder, folder / "results.db");
  } else {
    std::string_view summary = input;
    std::string_view envelopes = split_at_form_feed(summary);
    std::string_view combination_lines = split_at_form_feed(envelopes);
    check_lines(summary);
    check_lines(envelopes);
    quorlan::fuzzing::write_file(folder / "beam_summary.out", summary);
    quorlan::fuzzing::write_file(folder / "absolute_values.out", envelopes);
    std::vector<quorlan::load_combination> combinations;
    // Lines that do not parse leave the folder drawn as it is.
    if (!quorlan::parse_combination_lines(combination_lines, combinations).empty()) {
      combinations.clear();
    }
    draw(folder, folder, std::move(combinations));
  }
  quorlan::fuzzing::empty_folder(folder);
  return 0;
}

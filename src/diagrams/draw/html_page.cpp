/*
 * Builds the whole HTML page as one string, from the heading and its notes to the script at the
 * end. make_page adds the pieces in reading order but fills them in another: the envelope tables
 * and the layouts of the structure views are worked out beside the diagrams, and the structure
 * views are drawn last, into a place held for them near the top, because they get only the bytes
 * that the rest leaves of page_aim. What runs beside is waited for before its result is used.
 * Without force lines the page is just the heading and the script.
 */
#include "diagrams/draw/html_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "diagrams/compute/drawable_value.h"
#include "diagrams/draw/diagram_svg.h"
#include "diagrams/draw/line_diagrams.h"
#include "diagrams/draw/number_text.h"
#include "diagrams/draw/page_pieces.h"
#include "diagrams/draw/page_script.h"
#include "diagrams/draw/page_text.h"
#include "diagrams/draw/page_theme.h"
#include "diagrams/draw/structure_script.h"
#include "diagrams/draw/structure_svg.h"
#include "results/fixed_outputs.h"

namespace quorlan {

namespace {

constexpr std::string_view summary_file = output_name(output_slot::beam_summary);
constexpr std::string_view envelope_file = output_name(output_slot::absolute_values);

// Only a count of exactly 1 takes the singular, so 0 reads "0 grids".
std::string count_text(std::uint64_t count, std::string_view one, std::string_view many) {
  return joined(count, " ", count == 1 ? one : many);
}

// Takes plain text, not markup: a label holding < or & is shown as written, and an entity passed
// in would appear literally.
void append_cell(std::string& page, std::string_view text) {
  page += "<td>";
  append_escaped(page, text);
  page += "</td>";
}

void append_header_cells(std::string& page, const std::vector<std::string>& names) {
  page += "<tr>";
  for (const std::string& name : names) {
    page += "<th>";
    append_escaped(page, name);
    page += "</th>";
  }
  page += "</tr>";
}

// A factor as it reads back to the same double, in the fewest digits.
std::string factor_text(double factor) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough and the error code
  // needs no look. to_chars writes no terminating zero, hence the string is built from the two
  // ends.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, factor).ptr);
}

// "ULS1 = 1.35 × 1 + 1.5 × 2"
std::string combination_text(const load_combination& combination) {
  std::string text = combination.name + " =";
  for (std::size_t t = 0; t < combination.terms.size(); ++t) {
    const combination_term& term = combination.terms[t];
    // The sign is written apart from the size, which is why fabs follows. Factors 1.35 and -1.5 on
    // cases 1 and 2 give "= 1.35 × 1 − 1.5 × 2"; a first term gets a sign only when it is
    // negative. signbit also counts -0.0 as negative.
    bool negative = std::signbit(term.factor);
    if (negative || t > 0) text += negative ? " −" : " +";
    append_all(text, " ", factor_text(std::fabs(term.factor)), " × ", term.case_label);
  }
  return text;
}

void append_combinations(std::string& page, const page_options& options) {
  if (options.combinations.empty()) return;
  page +=
      "<p class=\"note\">Each load combination is the sum of its cases' force lines times their "
      "factors, element by element and end by end: superposition holds for a linear analysis "
      "only.</p><ul class=\"combinations\">";
  for (const load_combination& combination : options.combinations) {
    page += "<li><code>";
    append_escaped(page, combination_text(combination));
    page += "</code></li>";
  }
  page += "</ul>";
}

// The cells of a row come from one largest_value, so element, grid, x and load case all belong to
// the place where that value was found.
void append_largest_table(std::string& page, const results_overview& overview,
                          const unit_names& units) {
  page += "<table class=\"largest\">";
  append_header_cells(
      page, {"", "largest |value|", "element", "grid", with_unit("x", units.length), "load case"});
  for (std::size_t quantity = 0; quantity < diagram_count; ++quantity) {
    const largest_value& largest = overview.largest[quantity];
    append_all(page, "<tr id=\"largest-", quantity_name(quantity), "\">");
    append_cell(page, with_unit(quantity_name(quantity), unit_of_force(units, quantity)));
    append_cell(page, significant_text(largest.value));
    append_cell(page, std::to_string(largest.element));
    append_cell(page, std::to_string(largest.grid));
    append_cell(page, significant_text(largest.x));
    append_cell(page, overview.cases.label(largest.load_case));
    page += "</tr>";
  }
  page += "</table>";
}

// Which source was drawn, and how its load cases are known.
void append_source_note(std::string& page, const page_source& source) {
  page += "<p class=\"note\">";
  // The two sources differ in how sure the case numbers are. A database names its cases; for a
  // folder they follow from the order of the lines, so an element's third and fourth lines are
  // taken as load case 2, and the note tells the reader so.
  if (source.what == page_source::database) {
    page += "From the database <code>";
    append_escaped(page, source.name);
    page +=
        "</code>: the listing's values at its own precision, and its load cases as it names "
        "them.</p>";
    return;
  }
  page += "From the result files in the folder <code>";
  append_escaped(page, source.name);
  append_all(page,
             "</code>. They do not mark the listing's load cases: the k-th pair of lines (end A, "
             "end B) of an element in <code>",
             summary_file, "</code> is taken as load case k.</p>");
}

// Opens the header element and closes it on both ways out; a new early return has to close it as
// well.
void append_heading(std::string& page, const results_overview& overview, const page_source& source,
                    const page_options& options) {
  page += "<header><h1>Beam diagrams of <code>";
  append_escaped(page, source.name);
  page += "</code></h1><p class=\"counts\">";
  append_all(page, count_text(overview.elements, "element", "elements"), " · ",
             count_text(overview.grids.size(), "grid", "grids"), " · ",
             count_text(overview.load_cases, "load case", "load cases"), " · ");
  if (!options.combinations.empty()) {
    append_all(page, count_text(options.combinations.size(), "combination", "combinations"), " · ");
  }
  append_all(page, count_text(overview.force_lines, "force line", "force lines"), "</p>");
  append_source_note(page, source);
  append_combinations(page, options);
  // Without force lines there are no largest values to show, so the heading ends before the table.
  // make_page tests the same count before it adds the rest of the body.
  if (overview.force_lines == 0) {
    append_all(page, "<p class=\"note\"><code>", summary_file,
               "</code> holds no force lines.</p></header>\n");
    return;
  }
  append_largest_table(page, overview, options.units);
  // The notes below spell out ±1e38 by hand, so a change of largest_drawn stops the build until
  // their text is changed too.
  static_assert(largest_drawn == 1e38, "the notes name the largest value drawn");
  if (overview.left_out > 0) {
    append_all(page, "<p class=\"note\">", count_text(overview.left_out, "value", "values"),
               " (inf, nan or beyond ±1e38) of <code>", summary_file,
               "</code> left out of the diagrams.</p>");
  }
  if (overview.combination_left_out > 0) {
    append_all(
        page, "<p class=\"note\">", count_text(overview.combination_left_out, "value", "values"),
        " (inf, nan or beyond ±1e38) of the load combinations left out of the diagrams.</p>");
  }
  page += "</header>\n";
}

std::string case_name(const results_overview& overview, std::uint32_t number) {
  const char* kind = overview.cases.is_combination(number) ? "combination " : "load case ";
  return kind + overview.cases.label(number);
}

// The cases and combinations without a curve, which only the envelope shows.
void append_undrawn_note(std::string& page, const results_overview& overview) {
  std::size_t drawn = 0;
  // A 0 marks a slot without a case. With 12 cases and combinations and 8 slots in use, 4 are left
  // undrawn. The subtraction is unsigned and relies on the slots naming different entries of the
  // table.
  for (std::uint32_t number : overview.slot_cases) drawn += number != 0 ? 1 : 0;
  std::size_t undrawn = overview.cases.count() - drawn;
  if (undrawn == 0) return;
  append_all(page, "<p class=\"note\">", undrawn, " of the ", overview.cases.count(),
             " load cases and combinations have no curve, as the page draws ", curve_slots,
             " at most (the combinations first, then the cases in order): the envelope holds "
             "them all.</p>");
}

// The selector shows every curve, one of them, or the envelope alone over
// the envelope; a legend button hides its curves.
void append_case_choice(std::string& page, const results_overview& overview) {
  // Apart from "all" and "none", an option's value is the label that the curve's path carries as
  // data-case.
  page +=
      "<div class=\"cases\"><label for=\"case-select\">Show</label> <select "
      "id=\"case-select\"><option value=\"all\">every drawn curve</option>";
  for (std::uint32_t number : overview.slot_cases) {
    if (number == 0) continue;
    page += "<option value=\"";
    append_escaped(page, overview.cases.label(number));
    page += "\">";
    append_escaped(page, case_name(overview, number));
    page += "</option>";
  }
  page +=
      "<option value=\"none\">the envelope alone</option></select></div>\n<div class=\"legend\">";
  // Goes by slot and not by case number, since the colour belongs to the slot: the swatch gets the
  // same curve_colour(slot) as the path's stroke, even when an earlier slot is empty.
  for (std::size_t slot = 0; slot < curve_slots; ++slot) {
    std::uint32_t number = overview.slot_cases[slot];
    if (number == 0) continue;
    page += "<button type=\"button\" data-case=\"";
    append_escaped(page, overview.cases.label(number));
    append_all(page, "\" aria-pressed=\"true\"><span class=\"swatch\" style=\"background:",
               curve_colour(slot), "\"></span>");
    append_escaped(page, case_name(overview, number));
    page += "</button>";
  }
  // The envelope's button carries data-curve instead of data-case, like the band's path, because
  // the band belongs to no single case.
  page +=
      "<button type=\"button\" data-curve=\"envelope\" aria-pressed=\"true\"><span "
      "class=\"swatch band\"></span>envelope</button></div>\n";
  append_undrawn_note(page, overview);
}

// A load case of 0 means that no extreme was found; value and element then show a dash, so that
// their unset numbers are not read as results.
void append_extreme(std::string& page, const results_overview& overview, const extreme& line) {
  append_cell(page, line.load_case == 0 ? "–" : significant_text(line.value));
  append_cell(page, overview.cases.label(line.load_case));
  append_cell(page, line.load_case == 0 ? "–" : std::to_string(line.element));
}

// The file's |max|, and beside it the summary's where the two disagree.
std::string file_check_text(const grid_envelope& grid, std::size_t envelope) {
  // Envelope 0 reads bm1 and any other index shear1, so a further envelope needs its own choice
  // here.
  double file = envelope == 0 ? grid.file.bm1 : grid.file.shear1;
  std::string text = significant_text(file);
  // For example "12.5 ≠ 12.7" when the file holds 12.5 and the load cases reach 12.7.
  if (!grid.agrees[envelope]) text += " ≠ " + significant_text(grid.case_size[envelope]);
  return text;
}

void append_envelope_row(std::string& page, const results_overview& overview,
                         const grid_envelope& grid, std::size_t envelope) {
  page += grid.agrees[envelope] ? "<tr>" : "<tr class=\"differs\">";
  append_cell(page, std::to_string(grid.file.grid));
  const grid_extremes& summary = grid.summary;
  // A grid that no summary line reached still has the x of the envelope file, so x falls back to
  // that, while y and z show a dash.
  append_cell(page, significant_text(summary.reached ? summary.position[0] : grid.file.x));
  append_cell(page, summary.reached ? significant_text(summary.position[1]) : "–");
  append_cell(page, summary.reached ? significant_text(summary.position[2]) : "–");
  append_extreme(page, overview, summary.forces[envelope].largest);
  append_extreme(page, overview, summary.forces[envelope].smallest);
  append_cell(page, file_check_text(grid, envelope));
  page += "</tr>";
}

void append_envelope_table(std::string& page, const results_overview& overview,
                           std::size_t envelope, const unit_names& units) {
  // The table is cut only above full_table_grids; a count equal to it is still shown whole.
  std::size_t keep = overview.grids.size() > full_table_grids ? table_cut : overview.grids.size();
  // The rows are indices into overview.grids, largest first, so the grids themselves stay in their
  // order for the other table, which may be sorting at the same time.
  std::vector<std::size_t> rows = rows_by_size(overview.grids, envelope, keep);
  std::string name = quantity_name(envelope_force(envelope));
  std::string unit = unit_of_force(units, envelope_force(envelope));
  page += "<section><h2>Envelope of ";
  append_escaped(page, with_unit(name, unit));
  page += ", largest first</h2>";
  // Fewer rows than grids means that the table was cut; the reader is told, as a missing grid
  // could otherwise pass for one without results.
  if (rows.size() < overview.grids.size()) {
    append_all(page, "<p class=\"note\">The ", rows.size(), " of ", overview.grids.size(),
               " grids with the largest |", name, "|.</p>");
  }
  append_all(page, "<table class=\"envelope\" id=\"envelope-", name, "\">");
  append_header_cells(page,
                      {"grid", with_unit("x", units.length), with_unit("y", units.length),
                       with_unit("z", units.length), "largest", "load case", "element", "smallest",
                       "load case", "element", "|" + name + "| in " + std::string(envelope_file)});
  for (std::size_t row : rows) append_envelope_row(page, overview, overview.grids[row], envelope);
  page += "</table></section>\n";
}

void append_disagreements(std::string& page, const results_overview& overview) {
  if (overview.disagreements == 0) return;
  append_all(page, "<p class=\"note\">", count_text(overview.disagreements, "grid", "grids"),
             " (marked, with the summary's value after ≠) where the largest |value| of the "
             "load cases in <code>",
             summary_file, "</code> and <code>", envelope_file,
             "</code> disagree: they may come from different runs.</p>");
}

// Work done on a lane of `jobs` while the rest of the page is drawn, or at
// once without workers; waited for before what it writes to goes.
class drawn_beside {
 public:
  // Without workers the work is finished when the constructor returns and lane_ stays null, which
  // turns wait and the destructor into no-ops. Callers can therefore use the same sequence in both
  // cases.
  drawn_beside(executor* jobs, const char* name, const std::function<void()>& work) {
    if (jobs == nullptr || !jobs->has_workers()) {
      work();
      return;
    }
    lane_ = &jobs->make_lane(name);
    lane_->post(work);
  }
  // A copy would hold the same lane, and both would wait for it on their own.
  drawn_beside(const drawn_beside&) = delete;
  drawn_beside& operator=(const drawn_beside&) = delete;
  // Finds a lane only when wait was not called, as when an exception leaves make_page early. An
  // object of this class must be declared after whatever its work writes to, so that it is
  // destroyed, and the lane drained, first.
  ~drawn_beside() {
    if (lane_ != nullptr) lane_->drain();
  }

  void wait() {
    // The pointer is cleared before the waiting starts, so a second call does nothing and the
    // destructor does not turn to the lane again, even if this wait throws.
    if (lane_ != nullptr) std::exchange(lane_, nullptr)->wait();
  }

 private:
  lane* lane_ = nullptr;
};

// Beyond the bytes the structure views may take: the page's end and the
// notes about the views.
constexpr std::size_t room_slack = 1 << 16;

// Members enough that the structure views take about all the bytes they
// are given.
constexpr std::size_t many_members = 10'000;

// With workers, memory for the whole page is written once beside the
// structure views' drawing: putting the pieces together in new memory would
// take longer than in memory that was written before. Only for a page whose
// rest (`used`) takes half its aim, or whose views are of many members, as
// the views then fill it to about its aim, so that the room is not much
// more than the page.
void make_room_beside(std::optional<drawn_beside>& made, std::string& room, executor* jobs,
                      std::size_t used, std::size_t members) {
  // Without workers the memory would be written on this thread before the drawing, which saves
  // nothing; `made` then stays empty and `room` has no bytes.
  if (jobs == nullptr || !jobs->has_workers()) return;
  if (used < page_aim / 2 && members < many_members) return;
  // When the rest of the page is already beyond page_aim, the room follows the rest instead, so
  // the slack is there in both cases.
  std::size_t bytes = std::max(used, page_aim) + room_slack;
  // resize and not reserve, as only resize writes the bytes and so touches the memory beforehand.
  // `bytes` is captured by value because it ends with this function, while `room` belongs to the
  // caller and must be left alone until the wait.
  made.emplace(jobs, "quorlan-page", [&room, bytes] { room.resize(bytes); });
}

}  // namespace

std::string make_page(const results_overview& overview, std::string_view folder,
                      const page_options& options) {
  return make_page(overview, page_source{page_source::folder, folder}, options);
}

std::string make_page(const results_overview& overview, const page_source& source,
                      const page_options& options) {
  page_pieces page;
  // Declared before room_made, so that the lane writing into it is drained before the string is
  // destroyed.
  std::string room;
  std::optional<drawn_beside> room_made;
  std::string& head = page.add(
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width\"><title>Beam diagrams: ");
  append_escaped(head, source.name);
  head += "</title><style>\n";
  head += page_style();
  head += "</style></head>\n<body>\n";
  append_heading(head, overview, source, options);
  if (overview.force_lines > 0) {
    // The structure view comes first but takes what room the rest leaves.
    const structure_model* structure = options.structure;
    // `views` stands before `layouts` for the same reason: the work on the lane fills it.
    std::optional<laid_out_views> views;
    std::optional<drawn_beside> layouts;
    if (structure != nullptr) {
      layouts.emplace(options.jobs, "quorlan-views", [structure, &views, &options] {
        views.emplace(lay_out_views(structure->members, structure->forces, structure->views,
                                    options.jobs, &structure->swept));
      });
    }
    // Holds the place of the structure views above everything that follows, although they are
    // drawn after it.
    page_pieces& structure_views = page.add_pieces();
    append_case_choice(page.add(), overview);
    // The envelope tables come last, each sorting every grid.
    std::array<std::string, envelope_count> tables;
    // Declared after `tables`, so that an exception from the diagrams still waits for the jobs
    // before their strings go.
    std::optional<drawn_beside> drawn_tables[envelope_count];
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      // `envelope` is captured by value, as the loop moves on while the job runs; each job writes
      // only its own element of `tables`.
      drawn_tables[envelope].emplace(options.jobs, "quorlan-tables", [&, envelope] {
        append_envelope_table(tables[envelope], overview, envelope, options.units);
      });
    }
    // Plots against x are used when there is no structure model or when the model says that it
    // lies along x; otherwise the diagrams are drawn line by line from the model.
    if (structure == nullptr || structure->along_x) {
      page.add("<div class=\"diagrams\">\n");
      add_diagrams(page, overview, options.units, options.jobs);
      page.add("</div>\n");
    } else {
      append_line_diagrams(page.add(), overview, *structure, options.units);
    }
    append_disagreements(page.add(), overview);
    // The wait has to come before the move, or a table could be taken while its job is still
    // appending to it.
    for (std::size_t envelope = 0; envelope < envelope_count; ++envelope) {
      drawn_tables[envelope]->wait();
      page.take(std::move(tables[envelope]));
    }
    if (structure != nullptr) {
      // `views` may be empty until this wait returns, so it must not be read earlier.
      layouts->wait();
      // The scripts are counted here although they are added further down, as they take their
      // share of page_aim too. The count has to follow the diagrams and tables, or the views would
      // be given too many bytes.
      std::size_t used = page.bytes() + page_script.size() + structure_script.size();
      make_room_beside(room_made, room, options.jobs, used, structure->members.size());
      // The sizes are unsigned, so a page already past its aim gets 0 rather than a difference
      // that wraps to a huge number. With an aim of 10 and 7 used the views get 3, with 12 used
      // they get 0.
      add_structure_views(structure_views, *views, structure->members, overview.cases,
                          page_aim > used ? page_aim - used : 0, options.jobs);
    }
  }
  // page.js: hovering names the point nearest the pointer (within 12 pixels)
  // of the visible paths, read back from each path's d and data-p; the
  // selector shows one data-case or all, a legend button hides its curves;
  // data-ready on the body tells that it ran.
  std::string& tail = page.add("<div id=\"tip\" hidden></div>\n<script>\n");
  tail += page_script;
  // The same condition as for adding the structure views, so their script comes only with them.
  if (options.structure != nullptr && overview.force_lines > 0) tail += structure_script;
  tail += "</script>\n</body></html>\n";
  // `room` is moved from on the next line, so the lane must have finished resizing it. Where no
  // room was made, an empty string is handed over.
  if (room_made) room_made->wait();
  return page.joined(std::move(room), options.jobs);
}

}  // namespace quorlan

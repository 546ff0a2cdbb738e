/*
 * Builds a synthetic solver listing in one forward pass: grid table, element table, one force
 * table per load case, then an end line. Each table function formats into a shared buffered
 * writer, which spills to disk and counts bytes as it goes. One page counter is handed through all
 * three tables, so page numbers run on across them. The tables agree because they derive ids from
 * the same loop index, and the force values come from a generator seeded by the shape.
 */
#include "make_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace quorlan::bench {

namespace {

constexpr int rows_per_page = 50;
constexpr std::size_t force_pair_bytes = 234;  // two force rows as written below

// Owns the output file from construction to destruction. Text gathers in text_ and reaches the
// file in blocks of about 1 MiB, the last one when the writer is destroyed.
class listing_writer {
 public:
  explicit listing_writer(const std::string& path) : out_(std::fopen(path.c_str(), "wb")) {
    if (out_ == nullptr) throw std::runtime_error("cannot create " + path);
    text_.reserve(1 << 20);
  }
  ~listing_writer() {
    flush();
    std::fclose(out_);
  }
  // The size is checked only here, not in real() or integer(), so the buffer is bounded because
  // every row also goes through text().
  void text(std::string_view s) {
    text_.append(s);
    if (text_.size() > (1u << 20)) flush();
  }
  // A real as solvers print it: "%13.6E".
  void real(double v) {
    // A negative value with a two-digit exponent, such as -1.234567E+05, fills the 13 columns
    // exactly; a positive one gets one leading space. Longer text is never cut.
    char buffer[32];
    char* end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 6).ptr;
    for (char* p = buffer; p != end; ++p) {
      if (*p == 'e') *p = 'E';
    }
    pad(static_cast<std::size_t>(end - buffer), 13);
    text_.append(buffer, end);
  }
  void integer(std::int64_t v, std::size_t width) {
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    pad(static_cast<std::size_t>(end - buffer), width);
    text_.append(buffer, end);
  }
  void page(int& number, std::string_view what) {
    text(
        "\n1    BENCHMARK MODEL: BEAM LINE                            DECEMBER  18, 2026     "
        "PAGE ");
    integer(++number, 6);
    text("\n     ");
    text(what);
    text("\n\n");
  }
  // At the first of every rows_per_page rows (counted from 0): a new page
  // and the table's headings, as solvers repeat them.
  void page_if_due(std::int64_t row, int& number, std::string_view what,
                   std::string_view headings) {
    if (row % rows_per_page != 0) return;
    page(number, what);
    text(headings);
  }
  // Counts text still in the buffer too, so it is right before the final flush.
  std::uint64_t bytes() const { return written_ + text_.size(); }

 private:
  void pad(std::size_t length, std::size_t width) {
    if (length < width) text_.append(width - length, ' ');
  }
  void flush() {
    std::fwrite(text_.data(), 1, text_.size(), out_);
    written_ += text_.size();
    text_.clear();
  }
  std::FILE* out_;
  std::string text_;
  std::uint64_t written_ = 0;
};

void grid_table(listing_writer& out, const listing_shape& shape, int& page) {
  for (std::int32_t g = 1; g <= shape.grids; ++g) {
    out.page_if_due(g - 1, page, "MODEL DEFINITION",
                    "                        G R I D   P O I N T   D E F I N I T I O N\n"
                    "     GRID ID    CP           X              Y              Z\n\n"
                    "    --------  ----  -------------  -------------  -------------\n");
    out.integer(g, 12);
    out.text("     0  ");
    out.real(0.25 * (g - 1));
    out.text("  ");
    out.real(0.0);
    out.text("  ");
    out.real(0.0);
    out.text("\n");
  }
}

// Element e joins grids e and e + 1, so the last element ends at the last grid: 1001 grids give
// 1000 elements.
void element_table(listing_writer& out, const listing_shape& shape, int& page) {
  for (std::int32_t e = 1; e < shape.grids; ++e) {
    out.page_if_due(e - 1, page, "MODEL DEFINITION",
                    "                  B E A M   E L E M E N T   D E F I N I T I O N\n"
                    "     ELEMENT ID   PID     GRID A    GRID B\n\n"
                    "    -----------  ----   --------  --------\n");
    out.integer(100000 + e, 15);
    out.text("    10   ");
    out.integer(e, 8);
    out.text("  ");
    out.integer(e + 1, 8);
    out.text("      ELEM\n");
  }
}

void force_tables(listing_writer& out, const listing_shape& shape, int& page) {
  std::mt19937_64 random(shape.seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-3, 5);
  // Magnitudes stay at or below 1e5, so the reals keep two-digit exponents and their columns line
  // up.
  auto force = [&] { return value(random) * std::pow(10.0, exponent(random)); };
  for (std::int32_t load = 1; load <= shape.load_cases; ++load) {
    for (std::int32_t e = 1; e < shape.grids; ++e) {
      // Counts elements, not lines: a page holds 50 elements in 100 lines, and every load case
      // starts on a new page.
      out.page_if_due(
          e - 1, page, "LOAD CASE",
          "                         F O R C E S   I N   B E A M   E L E M E N T S\n"
          "     ELEMENT   STATION     BEND-MOMENT    BEND-MOMENT     WEB-SHEAR      WEB-SHEAR    "
          "  AXIAL         TORQUE\n"
          "        ID.    (X/L)         PLANE 1        PLANE 2        PLANE 1        PLANE 2     "
          "   FORCE\n"
          "    --------  ------   -------------  -------------  -------------  -------------  "
          "-------------  -------------\n");
      for (int end = 0; end < 2; ++end) {
        if (end == 0) {
          out.integer(100000 + e, 12);
          out.text("   0.000");
        } else {
          // The blank id and the station fill the same 20 columns as on the first row, keeping the
          // reals aligned.
          out.text("               1.000");
        }
        for (int i = 0; i < 6; ++i) {
          out.text("  ");
          out.real(force());
        }
        out.text("\n");
      }
    }
  }
}

}  // namespace

// Rounds to the nearest whole case, with at least one. For 89 MiB and 5,000 elements a case takes
// 1,170,000 bytes, and 93,323,264 bytes make 79.8 cases, so 80. The element count must be
// positive, as it is part of the divisor.
std::int32_t load_cases_for(std::uint64_t bytes, std::int32_t elements) {
  std::uint64_t per_case = force_pair_bytes * static_cast<std::uint64_t>(elements);
  return static_cast<std::int32_t>(std::max<std::uint64_t>(1, (bytes + per_case / 2) / per_case));
}

std::uint64_t make_listing(const std::string& path, const listing_shape& shape) {
  listing_writer out(path);
  int page = 0;
  grid_table(out, shape, page);
  element_table(out, shape, page);
  force_tables(out, shape, page);
  out.text("\n                         * * * END OF JOB * * *\n");
  return out.bytes();
}

}  // namespace quorlan::bench

#include "listing/title_index.h"

namespace quorlan {

namespace {

// A listing full of titles would make the index as large as the listing;
// beyond this many lines the pass reads the listing instead.
constexpr std::size_t most_lines_kept = std::size_t{1} << 20;

}  // namespace

void title_index::start(const listing_reader& listing, std::vector<std::string_view> titles) {
  for (std::string_view title : titles) titles_.push_back({line_search(title), {}, true});
  finder_.post([this, &listing] { run(listing); });
}

const std::vector<std::uint64_t>* title_index::lines_holding(std::string_view title) {
  finder_.wait();
  for (const title_lines& each : titles_) {
    if (each.search.text() == title) return each.complete ? &each.starts : nullptr;
  }
  return nullptr;
}

void title_index::run(const listing_reader& listing) {
  line_reader reader = listing.reader_at(0);
  try {
    // A run that ends before its passes use the index need not wait for it.
    while (!finder_.stopping()) {
      std::string_view lines = reader.next_lines();
      if (lines.empty()) return;
      find_lines(lines, reader.offset() - lines.size());
    }
  } catch (const read_error&) {
    for (title_lines& each : titles_) each.complete = false;
  }
}

// Records the lines of `text`, which starts a line, that hold each title.
void title_index::find_lines(std::string_view text, std::uint64_t base) {
  for (title_lines& each : titles_) {
    if (!each.complete) continue;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t start = each.search.next_line(text, from);
      if (start == std::string_view::npos) break;
      each.starts.push_back(base + start);
      if (each.starts.size() > most_lines_kept) {
        each.complete = false;
        each.starts = {};
        break;
      }
      std::size_t feed = text.find('\n', start);
      from = feed == std::string_view::npos ? text.size() : feed + 1;
    }
  }
}

}  // namespace quorlan

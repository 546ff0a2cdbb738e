#include "listing/title_index.h"

#include <algorithm>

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
  std::vector<char> buffer(listing_reader::default_block_size);
  std::size_t kept = 0;    // the start of a line cut short by the last read
  std::uint64_t base = 0;  // the listing offset of buffer[0]
  while (!stopping_) {
    if (kept == buffer.size()) buffer.resize(2 * buffer.size());
    long got = listing.read_at(base + kept, buffer.data() + kept, buffer.size() - kept);
    if (got < 0) {
      for (title_lines& each : titles_) each.complete = false;
      return;
    }
    std::size_t filled = kept + static_cast<std::size_t>(got);
    std::string_view text(buffer.data(), filled);
    // Only whole lines are searched, but at the end the last line is whole.
    std::size_t whole = got == 0 ? filled : text.rfind('\n') + 1;  // npos + 1 == 0
    find_lines(text.substr(0, whole), base);
    if (got == 0) return;
    std::copy(buffer.begin() + static_cast<long>(whole), buffer.begin() + static_cast<long>(filled),
              buffer.begin());
    kept = filled - whole;
    base += whole;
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

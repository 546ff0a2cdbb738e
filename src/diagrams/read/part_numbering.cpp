#include "diagrams/read/part_numbering.h"

#include <algorithm>

#include "diagrams/compute/id_places.h"

namespace quorlan {

namespace {

// The ids numbered in one piece side by side with others: a piece's cases
// stay in the cache while it walks the parts.
constexpr std::int64_t piece_ids = 4096;

// The ids from `first` to `last`, both included.
struct id_span {
  std::int64_t first = 0;
  std::int64_t last = -1;
};

}  // namespace

void part_numbering::finish_count(std::size_t parts) {
  counted_ = true;
  auto distance = static_cast<std::uint64_t>(std::int64_t{highest_} - lowest_);
  if (!elements_.empty() && run_with_few_gaps(elements_.size() * parts, distance)) count_cases();
}

void part_numbering::count_cases() {
  cases_.assign(static_cast<std::size_t>(std::int64_t{highest_} - lowest_ + 1), 0);
  for (std::int32_t element : elements_) {
    ++cases_[static_cast<std::size_t>(std::int64_t{element} - lowest_)];
  }
}

bool number_parts(const std::vector<part_numbering*>& parts, executor& jobs,
                  std::vector<std::vector<element_count>>& elements) {
  elements.clear();
  std::size_t lines = 0;
  id_span ids{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
  for (const part_numbering* part : parts) {
    if (!part->counted_) return false;
    lines += part->elements_.size();
    ids.first = std::min<std::int64_t>(ids.first, part->lowest_);
    ids.last = std::max<std::int64_t>(ids.last, part->highest_);
  }
  if (lines == 0) return true;
  if (!run_with_few_gaps(lines, static_cast<std::uint64_t>(ids.last - ids.first))) return false;
  std::vector<part_numbering*> uncounted;
  for (part_numbering* part : parts) {
    if (part->cases_.empty() && !part->elements_.empty()) uncounted.push_back(part);
  }
  jobs.run_parts(uncounted.size(), [&](std::size_t i) { uncounted[i]->count_cases(); });

  // Each piece of the ids walks the parts in file order: an element's cases
  // in a part become those before it.
  std::size_t pieces = static_cast<std::size_t>((ids.last - ids.first) / piece_ids + 1);
  elements.resize(pieces);
  std::vector<std::vector<std::size_t>> new_elements(pieces);
  jobs.run_parts(pieces, [&](std::size_t piece) {
    id_span span{ids.first + static_cast<std::int64_t>(piece) * piece_ids, 0};
    span.last = std::min(ids.last, span.first + piece_ids - 1);
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(span.last - span.first + 1));
    std::vector<std::size_t>& first_met = new_elements[piece];
    first_met.assign(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      part_numbering& part = *parts[i];
      for (std::int64_t id = std::max<std::int64_t>(span.first, part.lowest_),
                        last = std::min<std::int64_t>(span.last, part.highest_);
           id <= last; ++id) {
        std::uint32_t& cases = part.cases_[static_cast<std::size_t>(id - part.lowest_)];
        if (cases == 0) continue;
        std::uint32_t& before = seen[static_cast<std::size_t>(id - span.first)];
        if (before == 0) ++first_met[i];
        std::uint32_t in_part = cases;
        cases = before;
        before += in_part;
      }
    }
    for (std::size_t at = 0; at < seen.size(); ++at) {
      if (seen[at] == 0) continue;
      elements[piece].push_back(
          {static_cast<std::int32_t>(span.first + static_cast<std::int64_t>(at)), seen[at]});
    }
  });
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (const std::vector<std::size_t>& first_met : new_elements) {
      parts[i]->new_elements_ += first_met[i];
    }
  }
  return true;
}

}  // namespace quorlan

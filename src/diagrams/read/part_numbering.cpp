#include "diagrams/read/part_numbering.h"

#include <algorithm>
#include <tuple>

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

// What a piece of the ids gives: each element with its count, in the order
// of the ids, and the elements each part is first to have.
struct piece_numbers {
  std::vector<element_count>& elements;
  std::vector<std::size_t>& first_met;  // by part
};

// Takes an element's `cases` in part `part` into those `before` it, which
// the part's numbering then starts from.
void number_in_part(std::uint32_t& cases, std::uint32_t& before, std::size_t part,
                    const piece_numbers& out) {
  if (before == 0) ++out.first_met[part];
  std::uint32_t in_part = cases;
  cases = before;
  before += in_part;
}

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

void part_numbering::count_cases_by_place() {
  ids_ = elements_;
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  cases_.assign(ids_.size(), 0);
  places_.resize(elements_.size());
  for (std::size_t line = 0; line < elements_.size(); ++line) {
    auto place = std::lower_bound(ids_.begin(), ids_.end(), elements_[line]) - ids_.begin();
    places_[line] = static_cast<std::uint32_t>(place);
    ++cases_[places_[line]];
  }
}

namespace {

// The piece `span` of ids that run with few gaps: each part's cases kept by
// the distance from its lowest id.
void number_piece_by_distance(id_span span, const std::vector<std::uint32_t*>& cases_from,
                              const std::vector<id_span>& part_ids, const piece_numbers& out) {
  std::vector<std::uint32_t> seen(static_cast<std::size_t>(span.last - span.first + 1));
  for (std::size_t i = 0; i < cases_from.size(); ++i) {
    for (std::int64_t id = std::max(span.first, part_ids[i].first),
                      last = std::min(span.last, part_ids[i].last);
         id <= last; ++id) {
      std::uint32_t& cases = cases_from[i][id - part_ids[i].first];
      if (cases != 0)
        number_in_part(cases, seen[static_cast<std::size_t>(id - span.first)], i, out);
    }
  }
  for (std::size_t at = 0; at < seen.size(); ++at) {
    if (seen[at] == 0) continue;
    out.elements.push_back(
        {static_cast<std::int32_t>(span.first + static_cast<std::int64_t>(at)), seen[at]});
  }
}

// The piece `span` of ids that lie far apart: each part's cases kept by the
// place of the id among the part's own, sorted.
void number_piece_by_place(id_span span,
                           const std::vector<const std::vector<std::int32_t>*>& ids_of,
                           const std::vector<std::uint32_t*>& cases_from,
                           const piece_numbers& out) {
  struct met {
    std::int32_t id;
    std::size_t part;
    std::uint32_t* cases;
  };
  std::vector<met> all;
  for (std::size_t i = 0; i < ids_of.size(); ++i) {
    const std::vector<std::int32_t>& ids = *ids_of[i];
    auto from = std::lower_bound(ids.begin(), ids.end(), span.first);
    auto to = std::upper_bound(from, ids.end(), span.last);
    for (auto id = from; id != to; ++id) all.push_back({*id, i, &cases_from[i][id - ids.begin()]});
  }
  std::sort(all.begin(), all.end(), [](const met& a, const met& b) {
    return std::tie(a.id, a.part) < std::tie(b.id, b.part);
  });
  for (std::size_t at = 0; at < all.size();) {
    std::uint32_t before = 0;
    std::int32_t id = all[at].id;
    for (; at < all.size() && all[at].id == id; ++at) {
      number_in_part(*all[at].cases, before, all[at].part, out);
    }
    out.elements.push_back({id, before});
  }
}

// Pieces of ids that lie far apart, each of about piece_ids of a part's ids:
// from one sampled id to the next.
std::vector<id_span> pieces_by_place(const std::vector<const std::vector<std::int32_t>*>& ids_of) {
  std::vector<std::int64_t> starts;
  for (const std::vector<std::int32_t>* ids : ids_of) {
    for (std::size_t at = 0; at < ids->size(); at += piece_ids) starts.push_back((*ids)[at]);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<id_span> pieces;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    pieces.push_back(
        {i == 0 ? std::numeric_limits<std::int32_t>::min() : starts[i],
         i + 1 < starts.size() ? starts[i + 1] - 1 : std::numeric_limits<std::int32_t>::max()});
  }
  return pieces;
}

}  // namespace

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
  bool by_distance = run_with_few_gaps(lines, static_cast<std::uint64_t>(ids.last - ids.first));
  std::vector<part_numbering*> uncounted;
  for (part_numbering* part : parts) {
    if (!part->elements_.empty() && (!by_distance || part->cases_.empty()))
      uncounted.push_back(part);
  }
  jobs.run_parts(uncounted.size(), [&](std::size_t i) {
    if (by_distance) {
      uncounted[i]->count_cases();
    } else {
      uncounted[i]->count_cases_by_place();
    }
  });

  std::vector<std::uint32_t*> cases_from;
  std::vector<id_span> part_ids;
  std::vector<const std::vector<std::int32_t>*> ids_of;
  for (part_numbering* part : parts) {
    cases_from.push_back(part->cases_.data());
    part_ids.push_back({part->lowest_, part->highest_});
    ids_of.push_back(&part->ids_);
  }
  std::vector<id_span> pieces;
  if (by_distance) {
    for (std::int64_t first = ids.first; first <= ids.last; first += piece_ids) {
      pieces.push_back({first, std::min(ids.last, first + piece_ids - 1)});
    }
  } else {
    pieces = pieces_by_place(ids_of);
  }
  // Each piece of the ids walks the parts in file order: an element's cases
  // in a part become those before it.
  elements.resize(pieces.size());
  std::vector<std::vector<std::size_t>> new_elements(pieces.size(),
                                                     std::vector<std::size_t>(parts.size()));
  jobs.run_parts(pieces.size(), [&](std::size_t piece) {
    piece_numbers out{elements[piece], new_elements[piece]};
    if (by_distance) {
      number_piece_by_distance(pieces[piece], cases_from, part_ids, out);
    } else {
      number_piece_by_place(pieces[piece], ids_of, cases_from, out);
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

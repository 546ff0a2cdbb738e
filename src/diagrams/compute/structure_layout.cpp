#include "diagrams/compute/structure_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_map>

#include "concurrency/run_each.h"
#include "diagrams/compute/drawable_value.h"
#include "diagrams/compute/pixel_rounding.h"

namespace quorlan {

namespace {

constexpr double ordinate_share = 0.1;  // of the model's size
constexpr long frame_pixels = 24;       // around the model and its ordinates, for labels

// Whether a float's bits are of a finite value.
bool finite_bits(std::int32_t bits) { return (bits & 0x7f800000) != 0x7f800000; }

bool drawable_end(const member_end& end) {
  return drawable_value(end.position[0]) && drawable_value(end.position[1]) &&
         drawable_value(end.position[2]);
}

struct segment_key_hash {
  std::size_t operator()(const std::array<long, 4>& key) const {
    std::size_t hash = 0;
    for (long part : key) hash = hash * 0x9e3779b97f4a7c15ull + static_cast<std::size_t>(part);
    return hash;
  }
};

// Places by pixels, each key's first place kept. Members that follow one
// another mostly fall on the same pixels as the one before, which is tried
// first.
template <class Place>
class pixel_places {
 public:
  // The place of `key`, which becomes `place` when it had none; and whether it did.
  std::pair<Place, bool> find_or_add(const std::array<long, 4>& key, Place place) {
    if (has_last_ && last_key_ == key) return {last_place_, false};
    auto [found, added] = places_.try_emplace(key, place);
    remember(key, found->second);
    return {found->second, added};
  }
  const Place* find(const std::array<long, 4>& key) {
    if (!has_last_ || last_key_ != key) {
      auto found = places_.find(key);
      if (found == places_.end()) return nullptr;
      remember(key, found->second);
    }
    return &last_place_;
  }

 private:
  void remember(const std::array<long, 4>& key, const Place& place) {
    has_last_ = true;
    last_key_ = key;
    last_place_ = place;
  }

  std::unordered_map<std::array<long, 4>, Place, segment_key_hash> places_;
  bool has_last_ = false;
  std::array<long, 4> last_key_{};
  Place last_place_{};
};

}  // namespace

bool drawable_member(const member& each) {
  return each.has_a && each.has_b && drawable_end(each.a) && drawable_end(each.b);
}

namespace {

// A large model is laid out in runs of members side by side; what each run
// finds is put together in the runs' order, as if met one after another.
constexpr std::size_t run_members = 8192;

// What one run of members finds: the bounds in each view and the extents.
struct swept_run {
  std::array<view_bounds, view_count> bounds;
  model_extents extents;
};

// The members from `first` of one run, their held slots into `held`.
swept_run sweep_run(std::span<const member> members, std::size_t first, std::size_t count,
                    std::vector<std::uint32_t>& held) {
  swept_run found;
  for (std::size_t m = first; m < first + count; ++m) {
    const member& each = members[m];
    held[m] = each.held_slots();
    if (each.has_a) found.extents.cover(each.a.position);
    if (each.has_b) found.extents.cover(each.b.position);
    if (!drawable_member(each)) continue;
    for (const member_end* end : {&each.a, &each.b}) {
      for (std::size_t view = 0; view < view_count; ++view) {
        auto [u, v] = project(static_cast<view_kind>(view), end->position);
        found.bounds[view].widen(u, u, v, v);
      }
    }
  }
  return found;
}

// A member met, with its segment: of its run while the runs are apart, of
// the layout after.
struct met_member {
  std::uint32_t segment;
  std::uint32_t member;
  bool reversed;
  std::int8_t at_end;
};

// What one run of members finds: its own segments, in the order of their
// first members, and the members within one pixel, with that pixel.
struct members_run {
  std::vector<std::array<long, 4>> segments;
  std::vector<met_member> met;
  std::vector<std::pair<std::uint32_t, std::array<long, 2>>> within_pixel;
  std::vector<met_member> met_within;
  std::size_t too_short = 0;
};

void put_in_segments(structure_layout& layout, std::vector<members_run>& runs) {
  // Each segment's members in the order they were met: those that span it,
  // then those within one pixel.
  auto each_met = [&](auto&& use) {
    for (const members_run& run : runs)
      for (const met_member& each : run.met) use(each);
    for (const members_run& run : runs)
      for (const met_member& each : run.met_within) use(each);
  };
  each_met([&](const met_member& each) { ++layout.segments[each.segment].count; });
  std::size_t first = 0;
  for (view_segment& segment : layout.segments) {
    segment.first = first;
    first += segment.count;
  }
  std::vector<std::size_t> placed(layout.segments.size(), 0);
  layout.member_list.resize(first);
  each_met([&](const met_member& each) {
    segment_member& on =
        layout.member_list[layout.segments[each.segment].first + placed[each.segment]++];
    on.member = each.member;
    on.reversed = each.reversed;
    on.at_end = each.at_end;
  });
}

void find_runs(structure_layout& layout) {
  for (view_segment& segment : layout.segments) {
    segment.first_run = layout.runs.size();
    for (std::size_t k = segment.first; k < segment.first + segment.count; ++k) {
      const segment_member& on = layout.member_list[k];
      if (layout.runs.size() > segment.first_run) {
        member_run& last = layout.runs.back();
        if (last.first + last.count == on.member && last.reversed == on.reversed &&
            last.at_end == on.at_end) {
          ++last.count;
          continue;
        }
      }
      layout.runs.push_back({on.member, 1, on.reversed, static_cast<std::int8_t>(on.at_end)});
    }
    segment.run_count = layout.runs.size() - segment.first_run;
  }
}

}  // namespace

namespace {

// A member end's place in a view: whole pixels, y downwards.
struct view_pixels {
  view_kind view;
  double low_u, high_v, left, top, scale;

  std::array<long, 2> of(const member_end& end) const {
    auto [u, v] = project(view, end.position);
    return {round_to_pixel(left + (u - low_u) * scale), round_to_pixel(top + (high_v - v) * scale)};
  }
};

// The segments of `run` members from `first`, in the order of their first
// members, and the members within one pixel.
void find_segments(members_run& run, std::span<const member> members, std::size_t first,
                   std::size_t count, const view_pixels& pixels) {
  pixel_places<std::uint32_t> seen;
  run.met.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) {
    if (!drawable_member(members[i])) continue;
    std::array<long, 2> a = pixels.of(members[i].a);
    std::array<long, 2> b = pixels.of(members[i].b);
    if (a == b) {
      run.within_pixel.push_back({static_cast<std::uint32_t>(i), a});
      continue;
    }
    bool reversed = b < a;
    if (reversed) std::swap(a, b);
    std::array<long, 4> key = {a[0], a[1], b[0], b[1]};
    auto [s, added] = seen.find_or_add(key, static_cast<std::uint32_t>(run.segments.size()));
    if (added) run.segments.push_back(key);
    run.met.push_back({s, static_cast<std::uint32_t>(i), reversed, -1});
  }
}

// The runs' segments in order, each run's own numbers turned into the layout's.
void join_segments(structure_layout& layout, std::vector<members_run>& runs) {
  pixel_places<std::uint32_t> seen;
  for (members_run& run : runs) {
    std::vector<std::uint32_t> number(run.segments.size());
    for (std::size_t s = 0; s < run.segments.size(); ++s) {
      auto [at, added] =
          seen.find_or_add(run.segments[s], static_cast<std::uint32_t>(layout.segments.size()));
      if (added) layout.segments.push_back({run.segments[s], 0, 0});
      number[s] = at;
    }
    for (met_member& each : run.met) each.segment = number[each.segment];
    layout.members_drawn += run.met.size();
  }
}

using segment_ends = pixel_places<std::pair<std::size_t, int>>;

// The first segment to end at a pixel takes the members within it.
segment_ends ends_of(const structure_layout& layout) {
  segment_ends ends;
  for (std::size_t s = 0; s < layout.segments.size(); ++s) {
    const std::array<long, 4>& p = layout.segments[s].pixels;
    ends.find_or_add({p[0], p[1], 0, 0}, {s, 0});
    ends.find_or_add({p[2], p[3], 0, 0}, {s, 1});
  }
  return ends;
}

// `ends`: copied for a run that has such members, as finding one
// remembers it.
void place_within_pixel(members_run& run, const segment_ends& all_ends) {
  if (run.within_pixel.empty()) return;
  segment_ends ends = all_ends;
  for (const auto& [member_at, at] : run.within_pixel) {
    const std::pair<std::size_t, int>* found = ends.find({at[0], at[1], 0, 0});
    if (found == nullptr) {
      ++run.too_short;
      continue;
    }
    run.met_within.push_back({static_cast<std::uint32_t>(found->first), member_at, false,
                              static_cast<std::int8_t>(found->second)});
  }
}

}  // namespace

void view_bounds::widen(double low_at_u, double high_at_u, double low_at_v, double high_at_v) {
  low_u = any ? std::min(low_u, low_at_u) : low_at_u;
  high_u = any ? std::max(high_u, high_at_u) : high_at_u;
  low_v = any ? std::min(low_v, low_at_v) : low_at_v;
  high_v = any ? std::max(high_v, high_at_v) : high_at_v;
  any = true;
}

swept_members sweep_members(std::span<const member> members, executor* jobs) {
  swept_members swept;
  swept.held.resize(members.size());
  std::size_t run_count = (members.size() + run_members - 1) / run_members;
  std::vector<swept_run> runs(run_count);
  run_each(jobs, run_count, [&](std::size_t r) {
    std::size_t first = r * run_members;
    runs[r] = sweep_run(members, first, std::min(run_members, members.size() - first), swept.held);
  });
  // In the runs' order, as if met in one sweep.
  for (const swept_run& run : runs) {
    for (std::size_t view = 0; view < view_count; ++view) {
      const view_bounds& each = run.bounds[view];
      if (each.any) swept.bounds[view].widen(each.low_u, each.high_u, each.low_v, each.high_v);
    }
    if (!run.extents.empty) {
      swept.extents.cover(run.extents.low);
      swept.extents.cover(run.extents.high);
    }
  }
  return swept;
}

structure_layout lay_out_structure(std::span<const member> members, view_kind view, long width,
                                   long max_height, const view_bounds& bounds, executor* jobs) {
  structure_layout layout;
  layout.view = view;
  layout.width = width;
  std::size_t run_count = (members.size() + run_members - 1) / run_members;
  auto run_size = [&](std::size_t r) {
    return std::min(run_members, members.size() - r * run_members);
  };
  double low_u = bounds.low_u, high_u = bounds.high_u, low_v = bounds.low_v, high_v = bounds.high_v;
  double size = std::max(high_u - low_u, high_v - low_v);
  if (!(size >= narrowest_span)) size = 1;
  // The model and its ordinates on every side fit the width, and the height
  // up to its limit.
  double margin = ordinate_share * size;
  double room_u = static_cast<double>(width - 2 * frame_pixels);
  double room_v = static_cast<double>(max_height - 2 * frame_pixels);
  double scale =
      std::min(room_u / (high_u - low_u + 2 * margin), room_v / (high_v - low_v + 2 * margin));
  layout.ordinate_pixels = margin * scale;
  layout.height = std::lround((high_v - low_v + 2 * margin) * scale) + 2 * frame_pixels;
  view_pixels pixels{view,
                     low_u,
                     high_v,
                     (static_cast<double>(width) - (high_u - low_u) * scale) / 2,
                     static_cast<double>(frame_pixels) + margin * scale,
                     scale};
  std::vector<members_run> runs(run_count);
  run_each(jobs, run_count, [&](std::size_t r) {
    find_segments(runs[r], members, r * run_members, run_size(r), pixels);
  });
  join_segments(layout, runs);
  segment_ends ends = ends_of(layout);
  run_each(jobs, run_count, [&](std::size_t r) { place_within_pixel(runs[r], ends); });
  for (const members_run& run : runs) {
    layout.too_short += run.too_short;
    layout.members_drawn += run.met_within.size();
  }
  put_in_segments(layout, runs);
  find_runs(layout);
  return layout;
}

member_values values_of(std::vector<std::uint32_t> held, const member_forces& forces,
                        std::size_t quantity) {
  member_values values;
  values.held = std::move(held);
  std::uint32_t any = 0;
  for (std::uint32_t slots : values.held) any |= slots;
  for (std::uint32_t number = 1; number <= member_cases; ++number) {
    values.rows[number - 1] = forces.row(quantity, number);
    // A row no member holds was never written, nor is it read.
    const std::uint32_t bit = std::uint32_t{1} << (number - 1);
    if ((any & bit) == 0) continue;
    // The bits of a |value| are in its order: swept as integers, without
    // branches.
    const std::array<float, 2>* row = values.rows[number - 1];
    std::int32_t largest = 0;
    for (std::size_t m = 0; m < values.held.size(); ++m) {
      bool holds = (values.held[m] & bit) != 0;
      std::int32_t a = std::bit_cast<std::int32_t>(row[m][0]) & 0x7fffffff;
      std::int32_t b = std::bit_cast<std::int32_t>(row[m][1]) & 0x7fffffff;
      std::int32_t kept_a = (holds & finite_bits(a)) ? a : 0;
      std::int32_t kept_b = (holds & finite_bits(b)) ? b : 0;
      largest = std::max(largest, std::max(kept_a, kept_b));
    }
    values.largest = std::max<double>(values.largest, std::bit_cast<float>(largest));
  }
  return values;
}

namespace {

constexpr float no_low = std::numeric_limits<float>::infinity();

// The smallest and largest of some values; `low` above `high` for none.
struct value_range {
  float low = no_low;
  float high = -no_low;

  void widen(const value_range& other) {
    low = std::min(low, other.low);
    high = std::max(high, other.high);
  }
  value_range negated() const { return {-high, -low}; }
};

// A finite float's bits, as an integer in the order of the floats (-0 just
// below +0), and back.
std::int32_t ordered(std::int32_t bits) { return bits ^ ((bits >> 31) & 0x7fffffff); }
float from_ordered(std::int32_t key) { return std::bit_cast<float>(ordered(key)); }

// `keep ? value : otherwise`, written with masks: a choice the compiler
// then makes for several members at a time.
std::int32_t kept_or(std::int32_t value, bool keep, std::int32_t otherwise) {
  std::int32_t mask = -static_cast<std::int32_t>(keep);
  return (value & mask) | (otherwise & ~mask);
}

value_range range_of(std::int32_t low, std::int32_t high) {
  if (low > high) return {};
  return {from_ordered(low), from_ordered(high)};
}

// The finite values of a run's members that hold `held`, at ends A and B.
// Swept as integers in the values' order, without branches: the compiler
// then takes several members at a time.
std::array<value_range, 2> run_values(const member_run& run, const member_values& values,
                                      std::uint32_t held, const std::array<float, 2>* row) {
  constexpr std::int32_t none_low = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t none_high = std::numeric_limits<std::int32_t>::min();
  std::int32_t low_a = none_low, high_a = none_high, low_b = none_low, high_b = none_high;
  const std::uint32_t* slots = values.held.data();
  const std::size_t end = std::size_t{run.first} + run.count;
  for (std::size_t m = run.first; m < end; ++m) {
    bool holds = (slots[m] & held) != 0;
    auto a = std::bit_cast<std::int32_t>(row[m][0]);
    auto b = std::bit_cast<std::int32_t>(row[m][1]);
    bool keep_a = holds & finite_bits(a);
    bool keep_b = holds & finite_bits(b);
    low_a = std::min(low_a, kept_or(ordered(a), keep_a, none_low));
    high_a = std::max(high_a, kept_or(ordered(a), keep_a, none_high));
    low_b = std::min(low_b, kept_or(ordered(b), keep_b, none_low));
    high_b = std::max(high_b, kept_or(ordered(b), keep_b, none_high));
  }
  return {range_of(low_a, high_a), range_of(low_b, high_b)};
}

// Raises `extreme` to `value` when it is beyond (`sign` 1: above, -1:
// below) the one held: met first on segment `s`.
void raise_extreme(extreme_end& extreme, float value, double sign, std::size_t s) {
  if (!std::isfinite(value)) return;
  if (extreme.found && !(sign * value > sign * extreme.value)) return;
  extreme.value = value;
  extreme.segment = s;
  extreme.found = true;
}

// The first member end on the extreme's segment to hold its value.
void find_extreme_end(const structure_layout& layout, const member_values& values,
                      std::uint32_t number, extreme_end& extreme) {
  if (!extreme.found) return;
  const view_segment& segment = layout.segments[extreme.segment];
  for (std::size_t k = segment.first; k < segment.first + segment.count; ++k) {
    const segment_member& on = layout.member_list[k];
    if (!values.has(on.member, number)) continue;
    for (element_end end : {element_end::a, element_end::b}) {
      float value = values.value(on.member, number, end);
      if (std::isfinite(value) && value == extreme.value) {
        extreme = {value, extreme.segment, on, end, true};
        return;
      }
    }
  }
}

}  // namespace

segment_ordinates ordinates_and_extremes(const structure_layout& layout, std::size_t s,
                                         const member_values& values, std::uint32_t number,
                                         double pixels_per_value, value_extremes& extremes) {
  const view_segment& segment = layout.segments[s];
  const std::uint32_t held = std::uint32_t{1} << (number - 1);
  const std::array<float, 2>* row = values.rows[number - 1];
  // The values at the segment's ends, each as it stands on the segment;
  // and the values themselves.
  std::array<value_range, 2> at;
  value_range met;
  for (std::size_t r = segment.first_run; r < segment.first_run + segment.run_count; ++r) {
    const member_run& run = layout.runs[r];
    auto [a, b] = run_values(run, values, held, row);
    met.widen(a);
    met.widen(b);
    if (run.at_end >= 0) {
      at[static_cast<std::size_t>(run.at_end)].widen(a);
      at[static_cast<std::size_t>(run.at_end)].widen(b);
    } else if (run.reversed) {
      at[0].widen(b.negated());
      at[1].widen(a.negated());
    } else {
      at[0].widen(a);
      at[1].widen(b);
    }
  }
  raise_extreme(extremes[0], met.high, 1, s);
  raise_extreme(extremes[1], met.low, -1, s);
  // Scaling by a positive factor keeps the order of the values. Merged
  // members' fill covers 0 too; a member alone stands from 0 to its values.
  segment_ordinates ordinates;
  bool merged = segment.count > 1;
  for (std::size_t end = 0; end < 2; ++end) {
    if (at[end].low > at[end].high) continue;
    double low = at[end].low * pixels_per_value;
    double high = at[end].high * pixels_per_value;
    if (!merged) {
      ordinates.high[end] = high;
      continue;
    }
    if (low < 0) ordinates.low[end] = low;
    if (high > 0) ordinates.high[end] = high;
  }
  return ordinates;
}

void find_extreme_ends(const structure_layout& layout, const member_values& values,
                       std::uint32_t number, value_extremes& extremes) {
  for (extreme_end& extreme : extremes) find_extreme_end(layout, values, number, extreme);
}

}  // namespace quorlan

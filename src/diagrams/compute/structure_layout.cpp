#include "diagrams/compute/structure_layout.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "diagrams/compute/pixel_rounding.h"

namespace quorlan {

namespace {

constexpr double ordinate_share = 0.1;  // of the model's size
constexpr long frame_pixels = 24;       // around the model and its ordinates, for labels

bool finite_end(const member_end& end) {
  return std::isfinite(end.position[0]) && std::isfinite(end.position[1]) &&
         std::isfinite(end.position[2]);
}

bool drawable(const member& each) {
  return each.has_a && each.has_b && finite_end(each.a) && finite_end(each.b);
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

structure_layout lay_out_structure(std::span<const member> members, view_kind view, long width,
                                   long max_height) {
  structure_layout layout;
  layout.view = view;
  layout.width = width;
  double low_u = 0, high_u = 0, low_v = 0, high_v = 0;
  bool any = false;
  for (const member& each : members) {
    if (!drawable(each)) continue;
    for (const member_end* end : {&each.a, &each.b}) {
      auto [u, v] = project(view, end->position);
      low_u = any ? std::min(low_u, u) : u;
      high_u = any ? std::max(high_u, u) : u;
      low_v = any ? std::min(low_v, v) : v;
      high_v = any ? std::max(high_v, v) : v;
      any = true;
    }
  }
  double size = std::max(high_u - low_u, high_v - low_v);
  if (!(size > 0)) size = 1;
  // The model and its ordinates on every side fit the width, and the height
  // up to its limit.
  double margin = ordinate_share * size;
  double room_u = static_cast<double>(width - 2 * frame_pixels);
  double room_v = static_cast<double>(max_height - 2 * frame_pixels);
  double scale =
      std::min(room_u / (high_u - low_u + 2 * margin), room_v / (high_v - low_v + 2 * margin));
  layout.ordinate_pixels = margin * scale;
  layout.height = std::lround((high_v - low_v + 2 * margin) * scale) + 2 * frame_pixels;
  double left = (static_cast<double>(width) - (high_u - low_u) * scale) / 2;
  double top = static_cast<double>(frame_pixels) + margin * scale;
  auto pixel = [&](const member_end& end) {
    auto [u, v] = project(view, end.position);
    return std::array<long, 2>{round_to_pixel(left + (u - low_u) * scale),
                               round_to_pixel(top + (high_v - v) * scale)};
  };
  pixel_places<std::size_t> seen;
  // The members met, with their segments, put in the segments' order at the
  // end; kept small, as a large model has many.
  struct met_member {
    std::uint32_t segment;
    std::uint32_t member;
    bool reversed;
    std::int8_t at_end;
  };
  std::vector<met_member> met;
  met.reserve(members.size());
  std::vector<std::uint32_t> within_pixel;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!drawable(members[i])) continue;
    std::array<long, 2> a = pixel(members[i].a);
    std::array<long, 2> b = pixel(members[i].b);
    if (a == b) {
      within_pixel.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    ++layout.members_drawn;
    bool reversed = b < a;
    if (reversed) std::swap(a, b);
    std::array<long, 4> key = {a[0], a[1], b[0], b[1]};
    auto [s, added] = seen.find_or_add(key, layout.segments.size());
    if (added) layout.segments.push_back({key, 0, 0});
    met.push_back({static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(i), reversed, -1});
  }
  // The first segment to end at a pixel takes the members within it.
  pixel_places<std::pair<std::size_t, int>> ends;
  for (std::size_t s = 0; s < layout.segments.size(); ++s) {
    const std::array<long, 4>& p = layout.segments[s].pixels;
    ends.find_or_add({p[0], p[1], 0, 0}, {s, 0});
    ends.find_or_add({p[2], p[3], 0, 0}, {s, 1});
  }
  for (std::uint32_t member_at : within_pixel) {
    std::array<long, 2> at = pixel(members[member_at].a);
    const std::pair<std::size_t, int>* found = ends.find({at[0], at[1], 0, 0});
    if (found == nullptr) {
      ++layout.too_short;
      continue;
    }
    ++layout.members_drawn;
    met.push_back({static_cast<std::uint32_t>(found->first), member_at, false,
                   static_cast<std::int8_t>(found->second)});
  }
  // Each segment's members in the order they were met.
  for (const met_member& each : met) ++layout.segments[each.segment].count;
  std::size_t first = 0;
  for (view_segment& segment : layout.segments) {
    segment.first = first;
    first += segment.count;
  }
  std::vector<std::size_t> placed(layout.segments.size(), 0);
  layout.member_list.resize(met.size());
  for (const met_member& each : met) {
    segment_member& on =
        layout.member_list[layout.segments[each.segment].first + placed[each.segment]++];
    on.member = each.member;
    on.reversed = each.reversed;
    on.at_end = each.at_end;
  }
  return layout;
}

member_values values_of(std::span<const member> members, const member_forces& forces,
                        std::size_t quantity) {
  member_values values;
  values.held.resize(members.size());
  for (std::size_t m = 0; m < members.size(); ++m) values.held[m] = members[m].held_slots();
  for (std::uint32_t number = 1; number <= member_cases; ++number) {
    values.rows[number - 1] = forces.row(quantity, number);
  }
  return values;
}

namespace {

// Both sweeps in one loop; `extremes` may be null.
segment_ordinates sweep_segment(const structure_layout& layout, const view_segment& segment,
                                std::size_t s, const member_values& values, std::uint32_t number,
                                double pixels_per_value, value_extremes* extremes) {
  // Locals held in registers: the ends' ordinates, not arrays indexed by end.
  double low_0 = 0, low_1 = 0, high_0 = 0, high_1 = 0;
  value_extremes found = extremes != nullptr ? *extremes : value_extremes{};
  const std::uint32_t held = std::uint32_t{1} << (number - 1);
  const std::array<float, 2>* row = values.rows[number - 1];
  bool merged = segment.count > 1;
  for (std::size_t k = segment.first; k < segment.first + segment.count; ++k) {
    const segment_member& on = layout.member_list[k];
    if ((values.held[on.member] & held) == 0) continue;
    const std::array<float, 2>& ends = row[on.member];
    for (element_end end : {element_end::a, element_end::b}) {
      double value = ends[end == element_end::a ? 0 : 1];
      bool finite = std::isfinite(value);
      if (finite && extremes != nullptr) {
        if (!found[0].found || value > found[0].value) found[0] = {value, s, on, end, true};
        if (!found[1].found || value < found[1].value) found[1] = {value, s, on, end, true};
      }
      double ordinate = finite ? side_on_segment(on) * value * pixels_per_value : 0;
      bool first = end_on_segment(on, end) == 0;
      if (!merged) {
        (first ? high_0 : high_1) = ordinate;
      } else if (first) {
        low_0 = std::min(low_0, ordinate);
        high_0 = std::max(high_0, ordinate);
      } else {
        low_1 = std::min(low_1, ordinate);
        high_1 = std::max(high_1, ordinate);
      }
    }
  }
  if (extremes != nullptr) *extremes = found;
  return {{low_0, low_1}, {high_0, high_1}};
}

}  // namespace

segment_ordinates ordinates_on(const structure_layout& layout, const view_segment& segment,
                               const member_values& values, std::uint32_t number,
                               double pixels_per_value) {
  return sweep_segment(layout, segment, 0, values, number, pixels_per_value, nullptr);
}

segment_ordinates ordinates_and_extremes(const structure_layout& layout, std::size_t s,
                                         const member_values& values, std::uint32_t number,
                                         double pixels_per_value, value_extremes& extremes) {
  return sweep_segment(layout, layout.segments[s], s, values, number, pixels_per_value, &extremes);
}

}  // namespace quorlan

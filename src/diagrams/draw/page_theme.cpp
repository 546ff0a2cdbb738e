/*
 * Turns the style sheet template into finished CSS by pairing slot names with the size and colour
 * constants and substituting them in one pass from left to right. page_style() builds the table,
 * turning one colour into decimal channels on the way, and hands it to fill_slots(). A name in the
 * template that the table lacks ends in an exception, not in broken CSS.
 */
#include "diagrams/draw/page_theme.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "diagrams/draw/page_css.h"

namespace quorlan {

namespace {

bool is_slot_char(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }

}  // namespace

// at() throws std::out_of_range for a slot of 10 or more.
std::string_view curve_colour(std::size_t slot) { return curve_palette.at(slot); }

std::string fill_slots(std::string_view text, std::span<const theme_slot> slots) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('@', at);
    if (open == std::string_view::npos) break;
    std::size_t end = open + 1;
    while (end < text.size() && is_slot_char(text[end])) ++end;
    out.append(text, at, open - at);
    // An @ without a closed name, as in "@media (", is copied alone and the scan resumes right
    // behind it, so in "@@ink@" the second @ still opens a slot.
    if (end == open + 1 || end == text.size() || text[end] != '@') {
      out += '@';
      at = open + 1;
      continue;
    }
    std::string_view name = text.substr(open + 1, end - open - 1);
    const theme_slot* slot = nullptr;
    for (const theme_slot& candidate : slots) {
      if (candidate.name == name) slot = &candidate;
    }
    if (slot == nullptr) throw std::logic_error("unknown page slot @" + std::string(name) + "@");
    out += slot->value;
    // Continues behind the closing @; the inserted value is not scanned for slots itself.
    at = end + 1;
  }
  out.append(text, at);
  return out;
}

std::string channels(std::string_view hex_colour) {
  std::string out;
  // Starts behind the '#' and takes whole pairs only, so the colour needs six digits: "#fff" would
  // give "255" alone.
  for (std::size_t i = 1; i + 2 <= hex_colour.size(); i += 2) {
    int channel = 0;
    std::from_chars(hex_colour.data() + i, hex_colour.data() + i + 2, channel, 16);
    if (!out.empty()) out += ',';
    out += std::to_string(channel);
  }
  return out;
}

std::string page_style() {
  auto text = [](std::string_view value) { return std::string(value); };
  const std::array<theme_slot, 15> slots = {{
      {"svg_width", std::to_string(svg_width)},
      {"label_font", std::to_string(label_font_px)},
      {"title_font", std::to_string(title_font_px)},
      {"ink", text(ink)},
      {"paper", text(paper)},
      {"muted", text(muted)},
      {"panel", text(panel)},
      {"rule", text(rule)},
      {"differs", text(differs)},
      {"button_edge", text(button_edge)},
      {"grid_line", text(grid_line)},
      {"zero_line", text(zero_line)},
      {"frame", text(frame)},
      {"band", text(band)},
      {"band_rgb", channels(band)},
  }};
  return fill_slots(page_css, slots);
}

}  // namespace quorlan

// The page's look, defined once: the diagrams' geometry and every colour.
// The SVG code draws with these constants; page.css names them as @slot@,
// filled by page_style().
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quorlan {

// A diagram's size and its plot area, in pixels; the plot area is one pixel
// per reduced column wide.
inline constexpr int svg_width = 720;
inline constexpr int svg_height = 282;
inline constexpr std::size_t plot_columns = 600;
inline constexpr int plot_left = 84;
inline constexpr int plot_top = 14;
inline constexpr int plot_height = 210;
inline constexpr int plot_bottom = plot_top + plot_height;
inline constexpr int plot_right = plot_left + static_cast<int>(plot_columns);
// The structure view: its width (shared by three views side by side) and
// its largest height, in pixels.
inline constexpr long structure_width = 960;
inline constexpr long structure_height = 460;
// The labels' sizes, which the labels' offsets from the axes are made for.
inline constexpr int label_font_px = 11;
inline constexpr int title_font_px = 13;

// The page's colours.
inline constexpr std::string_view ink = "#1d232b";
inline constexpr std::string_view paper = "#fff";
inline constexpr std::string_view muted = "#46505c";
inline constexpr std::string_view panel = "#f3f5f7";
inline constexpr std::string_view rule = "#e3e6ea";
inline constexpr std::string_view differs = "#fff2e0";  // a grid whose two files disagree
inline constexpr std::string_view button_edge = "#c9ced5";
inline constexpr std::string_view grid_line = "#e9ecef";
inline constexpr std::string_view zero_line = "#5b6470";
inline constexpr std::string_view frame = "#9aa2ad";
inline constexpr std::string_view band = "#28303c";  // the envelope, also as a light fill

// The curves of the load cases and combinations: ten colours that stay
// apart, one for each curve slot.
inline constexpr std::array<std::string_view, 10> curve_palette = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
    "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#393b79"};

// The colour of a curve slot, from 0 to 9.
std::string_view curve_colour(std::size_t slot);

struct theme_slot {
  std::string_view name;
  std::string value;
};

// `text` with every "@name@" of `slots` replaced by its value; an @ that
// starts no slot name stays. Throws std::logic_error for an unknown slot.
std::string fill_slots(std::string_view text, std::span<const theme_slot> slots);

// "40,48,60" for "#28303c": the channels of a "#rrggbb" colour, for rgba().
std::string channels(std::string_view hex_colour);

// page.css with its slots filled from the constants above.
std::string page_style();

}  // namespace quorlan

// The pixels of a PNG as headless Chromium writes its screenshots (8-bit
// RGB or RGBA, not interlaced), for tests that look at a rendered page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

struct rgb_image {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row

  const std::uint8_t* at(std::size_t x, std::size_t y) const { return &rgb[(y * width + x) * 3]; }
};

// False, with a reason, for a file that is not such a PNG.
bool decode_png(const std::string& bytes, rgb_image& image, std::string& reason);

}  // namespace quorlan::testing

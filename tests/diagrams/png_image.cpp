/*
 * Decodes a PNG held in memory into plain RGB bytes. decode_png walks the chunks, takes size and
 * format from IHDR, joins the IDAT data and inflates it with zlib; unfilter then restores the rows
 * from the top down, and the colour bytes are copied out without any alpha. A failure at any stage
 * gives false and a reason.
 */
#include "png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <string_view>

namespace quorlan::testing {

namespace {

// The caller makes sure that four bytes follow `at`. The cast keeps bytes of 0x80 and above from
// being sign-extended into the bits already gathered.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Picks the neighbour closest to left + up - up_left. Ties go to left, then up, an order the PNG
// format fixes. With 10, 20 and 15 the estimate is 15, so up_left is chosen.
int paeth(int left, int up, int up_left) {
  int estimate = left + up - up_left;
  int to_left = std::abs(estimate - left);
  int to_up = std::abs(estimate - up);
  int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Undoes the filter of every row in place; `data` holds a filter byte before each row.
bool unfilter(std::vector<std::uint8_t>& data, std::size_t row_bytes, std::size_t height,
              std::size_t channels) {
  for (std::size_t y = 0; y < height; ++y) {
    // The added 1 steps over the row's filter byte, which row[-1] then reads.
    std::uint8_t* row = &data[y * (row_bytes + 1) + 1];
    // The row above has already been restored, which the predictions depend on, so rows must be
    // handled from top to bottom.
    const std::uint8_t* above = y == 0 ? nullptr : row - (row_bytes + 1);
    int filter = row[-1];
    for (std::size_t i = 0; i < row_bytes; ++i) {
      int left = i >= channels ? row[i - channels] : 0;
      int up = above != nullptr ? above[i] : 0;
      int up_left = above != nullptr && i >= channels ? above[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = paeth(left, up, up_left);
          break;
        default:
          return false;
      }
      // The cast wraps modulo 256 as the filters require: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
  }
  return true;
}

}  // namespace

bool decode_png(const std::string& bytes, rgb_image& image, std::string& reason) {
  std::string_view file = bytes;
  if (!file.starts_with("\x89PNG\r\n\x1a\n")) {
    reason = "no PNG signature";
    return false;
  }
  std::size_t channels = 0;
  std::string compressed;
  // A chunk takes 12 bytes beside its data: length, type and checksum, four each. The checksum is
  // stepped over.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    std::uint32_t length = big_endian(file, at);
    std::string_view type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) break;
    std::string_view data = file.substr(at + 8, length);
    if (type == "IHDR") {
      image.width = big_endian(data, 0);
      image.height = big_endian(data, 4);
      int depth = static_cast<unsigned char>(data[8]);
      int colour = static_cast<unsigned char>(data[9]);
      int interlace = static_cast<unsigned char>(data[12]);
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        reason = "not an 8-bit RGB or RGBA PNG without interlacing";
        return false;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks form one zlib stream that may be split anywhere, so they are joined before
      // inflating.
      compressed += data;
    }
    at += 12 + length;
  }
  std::size_t row_bytes = image.width * channels;
  std::vector<std::uint8_t> data((row_bytes + 1) * image.height);
  // uncompress takes the room available in `size` and leaves the number of bytes written there, so
  // the comparison below also catches an image with too few rows.
  uLongf size = data.size();
  if (channels == 0 ||
      ::uncompress(data.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
      size != data.size() || !unfilter(data, row_bytes, image.height, channels)) {
    reason = "the image data cannot be read";
    return false;
  }
  image.rgb.resize(image.width * image.height * 3);
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = &data[y * (row_bytes + 1) + 1 + x * channels];
      std::uint8_t* out = &image.rgb[(y * image.width + x) * 3];
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
    }
  }
  return true;
}

}  // namespace quorlan::testing

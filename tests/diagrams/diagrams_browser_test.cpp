// The example's page as a person sees and uses it: quorlan runs on the
// example listing, quorlan-diagrams draws its results, and headless Chromium,
// driven through its debugging protocol, renders the page, gives back the
// DOM it built, takes screenshots, and is clicked, hovered and typed on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser_page.h"
#include "png_image.h"
#include "results/absolute_values_out.h"
#include "support/scratch_run.h"

namespace quorlan::testing {
namespace {

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path == nullptr ? "" : path;
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string candidate = std::string(dirs.substr(0, colon)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return {};
}

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The markup of one diagram in the DOM.
std::string_view diagram(std::string_view dom, std::string_view name) {
  std::size_t start = dom.find("<svg class=\"diagram\" id=\"diagram-" + std::string(name) + "\"");
  if (start == std::string_view::npos) return {};
  return dom.substr(start, dom.find("</svg>", start) - start);
}

// A pixel within `tolerance` of the colour in every channel.
bool near(const std::uint8_t* pixel, int red, int green, int blue, int tolerance) {
  return std::abs(pixel[0] - red) <= tolerance && std::abs(pixel[1] - green) <= tolerance &&
         std::abs(pixel[2] - blue) <= tolerance;
}

struct colour {
  int red;
  int green;
  int blue;
};
// The curves of load cases 1 and 2.
constexpr colour first_case{0x1f, 0x77, 0xb4};
constexpr colour second_case{0xff, 0x7f, 0x0e};

std::size_t pixels_of(const rgb_image& image, colour wanted) {
  std::size_t found = 0;
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      found += near(image.at(x, y), wanted.red, wanted.green, wanted.blue, 40);
    }
  }
  return found;
}

// The pixels that differ between two screenshots; all of both when their sizes differ.
std::size_t changed_pixels(const rgb_image& before, const rgb_image& after) {
  if (before.width != after.width || before.height != after.height) {
    return before.width * before.height + after.width * after.height;
  }
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.rgb.size(); i += 3) {
    changed += before.rgb[i] != after.rgb[i] || before.rgb[i + 1] != after.rgb[i + 1] ||
               before.rgb[i + 2] != after.rgb[i + 2];
  }
  return changed;
}

// Script: whether the first element `selector` matches is drawn.
std::string shown(std::string_view selector) {
  return "(() => { const element = document.querySelector(" + json_quote(selector) +
         "); return element !== null && element.getClientRects().length > 0 &&"
         " getComputedStyle(element).visibility !== 'hidden'; })()";
}

class DiagramsBrowser : public ::testing::Test {
 protected:
  static constexpr int width = 1540;
  static constexpr int height = 1180;

  void SetUp() override {
    chromium_ = find_on_path("chromium");
    if (chromium_.empty()) {
      std::fprintf(stderr,
                   "SKIPPED: chromium is not on PATH; scripts/install-deps.sh installs it\n");
      GTEST_SKIP() << "SKIPPED: chromium is not on PATH";
    }
    run_result quorlan = run_on(dir_, QUORLAN_SOURCE_DIR "/examples/beam_line.lis");
    ASSERT_EQ(quorlan.status, 0) << quorlan.console;
    process_result diagrams = run_diagrams({}, dir_.path());
    ASSERT_EQ(diagrams.status, 0) << diagrams.err;
    page_ = std::make_unique<browser_page>(chromium_, dir_.path(), width, height);
    page_->open("file://" + dir_.file("diagrams.html"));
  }

  // The tooltip that the pointer at `at` shows, moved there from outside
  // every diagram and view, so that an earlier tooltip has gone.
  std::string tooltip_at(screen_point at) {
    page_->move_mouse({1, 1});
    page_->wait_until("document.getElementById('tip').hidden");
    page_->move_mouse(at);
    page_->wait_until("!document.getElementById('tip').hidden");
    return page_->text_of("#tip");
  }

  scratch_dir dir_;
  std::string chromium_;
  std::unique_ptr<browser_page> page_;
};

TEST_F(DiagramsBrowser, BuildsTheFourDiagramsAndTheHeadingOfTheExample) {
  std::string dom = page_->evaluate("document.documentElement.outerHTML").as_string();
  EXPECT_NE(dom.find("<body data-ready=\"\">"), std::string::npos) << "the script did not run";
  EXPECT_EQ(count(dom, "<svg class=\"diagram\""), 4u);
  for (std::string_view name : {"BM1", "BM2", "shear1", "shear2"}) {
    SCOPED_TRACE(name);
    std::string_view svg = diagram(dom, name);
    EXPECT_EQ(count(svg, "<path class=\"curve\""), 2u);  // load cases 1 and 2
    EXPECT_EQ(count(svg, "<path class=\"curve\" data-curve=\"1\""), 1u);
    EXPECT_EQ(count(svg, "<path class=\"curve\" data-curve=\"2\""), 1u);
    bool has_envelope = name == "BM1" || name == "shear1";
    EXPECT_EQ(count(svg, "<path class=\"envelope\""), has_envelope ? 1u : 0u);
  }
  // From the example listing: the first line with each largest value.
  for (const char* row : {
           "<tr id=\"largest-BM1\"><td>BM1</td><td>150</td><td>102</td><td>3</td><td>5</td>"
           "<td>1</td></tr>",
           "<tr id=\"largest-BM2\"><td>BM2</td><td>15</td><td>102</td><td>3</td><td>5</td>"
           "<td>1</td></tr>",
           "<tr id=\"largest-shear1\"><td>shear1</td><td>60</td><td>101</td><td>1</td><td>0</td>"
           "<td>1</td></tr>",
           "<tr id=\"largest-shear2\"><td>shear2</td><td>3</td><td>101</td><td>1</td><td>0</td>"
           "<td>1</td></tr>",
       }) {
    EXPECT_NE(dom.find(row), std::string::npos) << row;
  }
  EXPECT_NE(dom.find("4 elements · 5 grids · 2 load cases · 16 force lines"), std::string::npos);
  // The envelope table: grid, x, |BM1| with its load case and element, then |shear1|'s.
  struct table_row {
    std::string cells;
    double bm1;
    double shear1;
  };
  const std::vector<table_row> rows = {
      {"<td>1</td><td>0</td><td>0</td><td>–</td><td>–</td><td>60</td><td>1</td><td>101</td>", 0,
       60},
      {"<td>2</td><td>2.5</td><td>112.5</td><td>1</td><td>101</td><td>30</td><td>1</td>"
       "<td>101</td>",
       112.5, 30},
      {"<td>3</td><td>5</td><td>150</td><td>1</td><td>102</td><td>20</td><td>2</td><td>102</td>",
       150, 20},
      {"<td>4</td><td>7.5</td><td>112.5</td><td>1</td><td>103</td><td>30</td><td>1</td>"
       "<td>103</td>",
       112.5, 30},
      {"<td>5</td><td>10</td><td>0</td><td>–</td><td>–</td><td>60</td><td>1</td><td>104</td>", 0,
       60},
  };
  std::vector<envelope_line> file;
  std::string text = dir_.read("absolute_values.out");
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    ASSERT_TRUE(
        read_envelope_line(std::string_view(text).substr(at, end - at), file.emplace_back()));
    at = end + 1;
  }
  ASSERT_EQ(file.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NE(dom.find("<tr>" + rows[i].cells + "</tr>"), std::string::npos) << rows[i].cells;
    EXPECT_EQ(file[i].bm1, rows[i].bm1);
    EXPECT_EQ(file[i].shear1, rows[i].shear1);
  }
}

TEST_F(DiagramsBrowser, DrawsCurvesThatShowOnTheScreen) {
  std::string png = page_->png_screenshot();
  rgb_image image;
  std::string reason;
  ASSERT_TRUE(decode_png(png, image, reason)) << reason;
  ASSERT_EQ(image.width, std::size_t{width});
  ASSERT_EQ(image.height, std::size_t{height});
  std::size_t background = 0;
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      background += near(image.at(x, y), 255, 255, 255, 0);
    }
  }
  std::size_t pixels = image.width * image.height;
  EXPECT_GT(background, pixels / 2);
  EXPECT_LT(background, pixels - pixels / 50);
  EXPECT_GT(pixels_of(image, first_case), 1000u);
  EXPECT_GT(pixels_of(image, second_case), 1000u);
  // QUORLAN_DIAGRAMS_SCREENSHOT=PATH keeps the screenshot (the README's).
  if (const char* keep = std::getenv("QUORLAN_DIAGRAMS_SCREENSHOT")) {
    std::ofstream(keep, std::ios::binary) << png;
  }
}

// The steps below use what a person uses: the mouse and the keyboard. A step
// on a part that the page does not have yet is skipped, saying which.

TEST_F(DiagramsBrowser, ALegendEntryHidesItsLoadCaseAndShowsItAgain) {
  constexpr std::string_view entry = ".legend button[data-curve=\"1\"]";
  constexpr std::string_view plot = "#diagram-BM1";
  const std::string curves_hidden =
      "[...document.querySelectorAll('path.curve[data-curve=\"1\"]')]"
      ".every(path => path.classList.contains('hidden'))";
  rgb_image before = page_->screenshot_of(plot);
  ASSERT_GT(pixels_of(before, first_case), 100u);
  ASSERT_GT(pixels_of(before, second_case), 100u);

  page_->click(entry);
  page_->wait_until(curves_hidden);
  EXPECT_EQ(page_
                ->evaluate("document.querySelector('" + std::string(entry) +
                           "').getAttribute('aria-pressed')")
                .as_string(),
            "false");
  EXPECT_TRUE(page_->evaluate(shown("path.curve[data-curve=\"2\"]")).as_bool());
  rgb_image hidden = page_->screenshot_of(plot);
  EXPECT_GT(changed_pixels(before, hidden), 100u);
  EXPECT_LT(pixels_of(hidden, first_case), 10u);
  EXPECT_GT(pixels_of(hidden, second_case), 100u);

  // From the keyboard: the entry has the focus after the click.
  page_->press_key("Enter");
  page_->wait_until("!(" + curves_hidden + ")");
  EXPECT_EQ(changed_pixels(before, page_->screenshot_of(plot)), 0u);
}
}  // namespace
}  // namespace quorlan::testing

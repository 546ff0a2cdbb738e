// The example's page as a person sees it: quorlan runs on the example
// listing, quorlan-diagrams draws its results, and headless Chromium renders
// the page, gives back the DOM it built and takes a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

class DiagramsBrowser : public ::testing::Test {
 protected:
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
  }

  // Chromium on the example's page with `extra` options; a fresh profile each time.
  process_result browse(const std::vector<std::string>& extra) {
    std::string profile = dir_.file("profile-" + std::to_string(++runs_));
    std::vector<std::string> argv = {chromium_,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile};
    // Chromium's sandbox refuses to run as root.
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("file://" + dir_.file("diagrams.html"));
    process_result run = run_process({.argv = argv, .folder = dir_.path(), .seconds_limit = 120});
    std::filesystem::remove_all(profile);
    return run;
  }

  scratch_dir dir_;
  std::string chromium_;
  int runs_ = 0;
};

TEST_F(DiagramsBrowser, BuildsTheFourDiagramsAndTheHeadingOfTheExample) {
  process_result run = browse({"--dump-dom"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& dom = run.out;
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

// A pixel within `tolerance` of the colour in every channel.
bool near(const std::uint8_t* pixel, int red, int green, int blue, int tolerance) {
  return std::abs(pixel[0] - red) <= tolerance && std::abs(pixel[1] - green) <= tolerance &&
         std::abs(pixel[2] - blue) <= tolerance;
}

TEST_F(DiagramsBrowser, DrawsCurvesThatShowOnTheScreen) {
  std::string shot = dir_.file("diagrams.png");
  process_result run =
      browse({"--hide-scrollbars", "--window-size=1540,1180", "--screenshot=" + shot});
  ASSERT_EQ(run.status, 0) << run.err;
  rgb_image image;
  std::string reason;
  ASSERT_TRUE(decode_png(dir_.read("diagrams.png"), image, reason)) << reason;
  ASSERT_EQ(image.width, 1540u);
  ASSERT_EQ(image.height, 1180u);
  std::size_t background = 0;
  std::size_t first_case = 0;  // the colours of load cases 1 and 2
  std::size_t second_case = 0;
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = image.at(x, y);
      background += near(pixel, 255, 255, 255, 0);
      first_case += near(pixel, 0x1f, 0x77, 0xb4, 40);
      second_case += near(pixel, 0xff, 0x7f, 0x0e, 40);
    }
  }
  std::size_t pixels = image.width * image.height;
  EXPECT_GT(background, pixels / 2);
  EXPECT_LT(background, pixels - pixels / 50);
  EXPECT_GT(first_case, 1000u);
  EXPECT_GT(second_case, 1000u);
  // QUORLAN_DIAGRAMS_SCREENSHOT=PATH keeps the screenshot (the README's).
  if (const char* keep = std::getenv("QUORLAN_DIAGRAMS_SCREENSHOT")) {
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace quorlan::testing

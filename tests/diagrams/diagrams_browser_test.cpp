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

// Script: a function that tells whether an element is drawn.
const std::string drawn =
    "(element => element !== null && element.getClientRects().length > 0 &&"
    " getComputedStyle(element).visibility !== 'hidden')";

// Script: whether the first element `selector` matches is drawn.
std::string shown(std::string_view selector) {
  return drawn + "(document.querySelector(" + json_quote(selector) + "))";
}

// Script: the place in the window of point `index` of the path `selector`,
// read from its outline as the page wrote it.
std::string vertex_script(std::string_view selector, int index) {
  return "(() => { const path = document.querySelector(" + json_quote(selector) +
         ");\n"
         "  path.scrollIntoView({block: 'center'});\n"
         "  const steps = path.getAttribute('d').match(/[MmLlHhVv][^MmLlHhVvZz]*/g);\n"
         "  let x = 0, y = 0, points = [];\n"
         "  for (const step of steps) {\n"
         "    const n = step.slice(1).trim().split(/[\\s,]+/).map(Number);\n"
         "    switch (step[0]) {\n"
         "      case 'M': case 'L': x = n[0]; y = n[1]; break;\n"
         "      case 'm': case 'l': x += n[0]; y += n[1]; break;\n"
         "      case 'H': x = n[0]; break;\n"
         "      case 'h': x += n[0]; break;\n"
         "      case 'V': y = n[0]; break;\n"
         "      case 'v': y += n[0]; break;\n"
         "    }\n"
         "    points.push([x, y]);\n"
         "  }\n"
         "  const point = path.ownerSVGElement.createSVGPoint();\n"
         "  [point.x, point.y] = points[" +
         std::to_string(index) +
         "];\n"
         "  const there = point.matrixTransform(path.getScreenCTM());\n"
         "  return [there.x, there.y]; })()";
}

// Script: the choices of the first <select>, else of the first group of
// radio inputs, that offers a value `wanted` (a script function) accepts:
// their values, which of them `wanted` accepts, and the index chosen; no
// values when the page has no such control. `then` runs with `control`
// (the select, or the chosen radio input) before the answer is given.
std::string choices_script(std::string_view wanted, std::string_view then = "") {
  return "(() => { const wanted = " + std::string(wanted) +
         ";\n"
         "  const select = [...document.querySelectorAll('select')]\n"
         "      .find(s => [...s.options].some(o => wanted(o.value)));\n"
         "  const radio = [...document.querySelectorAll('input[type=radio]')]\n"
         "      .find(r => wanted(r.value));\n"
         "  const choices = select ? [...select.options]\n"
         "      : radio ? [...document.getElementsByName(radio.name)] : [];\n"
         "  const at = select ? select.selectedIndex : choices.findIndex(c => c.checked);\n"
         "  const control = select || choices[Math.max(at, 0)];\n"
         "  " +
         std::string(then) +
         ";\n"
         "  return {values: choices.map(c => c.value), accepted: choices.map(c => wanted(c.value)),"
         " at}; })()";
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

  // Picks, from the keyboard, the first choice other than the present one
  // that `wanted` accepts, in the control choices_script() finds; its value,
  // or empty when the control offers no other.
  std::string pick_from_keyboard(std::string_view wanted) {
    json_value state = page_->evaluate(choices_script(wanted, "if (control) control.focus()"));
    const json_value::array& values = state["values"].as_array();
    const json_value::array& accepted = state["accepted"].as_array();
    int at = static_cast<int>(state["at"].as_number());
    int target = -1;
    for (int i = 0; i < static_cast<int>(values.size()) && target < 0; ++i) {
      if (i != at && accepted[i].as_bool()) target = i;
    }
    if (target < 0) return {};
    while (at != target) {
      page_->press_key(target > at ? "ArrowDown" : "ArrowUp");
      page_->wait_until(choices_script(wanted) + ".at !== " + std::to_string(at));
      at = static_cast<int>(page_->evaluate(choices_script(wanted))["at"].as_number());
    }
    return values[target].as_string();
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
    EXPECT_EQ(count(svg, "<path class=\"curve\" data-case=\"1\""), 1u);
    EXPECT_EQ(count(svg, "<path class=\"curve\" data-case=\"2\""), 1u);
    bool has_envelope = name == "BM1" || name == "shear1";
    EXPECT_EQ(count(svg, "<path class=\"envelope\""), has_envelope ? 1u : 0u);
  }
  // From the example listing: the first line with each largest value.
  for (const char* row : {
           "<tr id=\"largest-BM1\"><td>BM1</td><td>1.5000e+02</td><td>102</td><td>3</td>"
           "<td>5.0000e+00</td><td>1</td></tr>",
           "<tr id=\"largest-BM2\"><td>BM2</td><td>1.5000e+01</td><td>102</td><td>3</td>"
           "<td>5.0000e+00</td><td>1</td></tr>",
           "<tr id=\"largest-shear1\"><td>shear1</td><td>6.0000e+01</td><td>101</td><td>1</td>"
           "<td>0.0000e+00</td><td>1</td></tr>",
           "<tr id=\"largest-shear2\"><td>shear2</td><td>3.0000e+00</td><td>101</td><td>1</td>"
           "<td>0.0000e+00</td><td>1</td></tr>",
       }) {
    EXPECT_NE(dom.find(row), std::string::npos) << row;
  }
  EXPECT_NE(dom.find("4 elements · 5 grids · 2 load cases · 16 force lines"), std::string::npos);
  // The envelope tables, largest first: grid, x y z, the largest value with
  // its load case and element, the smallest with theirs, then the |max| of
  // absolute_values.out, which agrees.
  auto row_of = [](const std::string& grid, const std::string& x, const std::string& governing,
                   const std::string& file) {
    return "<tr><td>" + grid + "</td><td>" + x + "</td><td>0.0000e+00</td><td>0.0000e+00</td>" +
           governing + "<td>" + file + "</td></tr>";
  };
  const std::vector<std::string> bm1_rows = {
      row_of("3", "5.0000e+00",
             "<td>1.5000e+02</td><td>1</td><td>102</td><td>1.5000e+02</td><td>1</td><td>102</td>",
             "1.5000e+02"),
      row_of("2", "2.5000e+00",
             "<td>1.1250e+02</td><td>1</td><td>101</td><td>8.7500e+01</td><td>2</td><td>101</td>",
             "1.1250e+02"),
      row_of("4", "7.5000e+00",
             "<td>1.1250e+02</td><td>1</td><td>103</td><td>8.7500e+01</td><td>2</td><td>103</td>",
             "1.1250e+02"),
      row_of("1", "0.0000e+00",
             "<td>0.0000e+00</td><td>1</td><td>101</td><td>0.0000e+00</td><td>1</td><td>101</td>",
             "0.0000e+00"),
      row_of("5", "1.0000e+01",
             "<td>0.0000e+00</td><td>1</td><td>104</td><td>0.0000e+00</td><td>1</td><td>104</td>",
             "0.0000e+00"),
  };
  const std::vector<std::string> shear1_rows = {
      row_of("1", "0.0000e+00",
             "<td>6.0000e+01</td><td>1</td><td>101</td><td>4.0000e+01</td><td>2</td><td>101</td>",
             "6.0000e+01"),
      row_of("5", "1.0000e+01",
             "<td>-4.0000e+01</td><td>2</td><td>104</td><td>-6.0000e+01</td><td>1</td><td>104</td>",
             "6.0000e+01"),
      row_of("2", "2.5000e+00",
             "<td>3.0000e+01</td><td>1</td><td>101</td><td>3.0000e+01</td><td>1</td><td>101</td>",
             "3.0000e+01"),
      row_of("4", "7.5000e+00",
             "<td>-3.0000e+01</td><td>1</td><td>103</td><td>-3.0000e+01</td><td>1</td><td>103</td>",
             "3.0000e+01"),
      row_of("3", "5.0000e+00",
             "<td>2.0000e+01</td><td>2</td><td>102</td><td>-2.0000e+01</td><td>2</td><td>103</td>",
             "2.0000e+01"),
  };
  for (const auto& [table, rows] :
       {std::pair{"envelope-BM1", bm1_rows}, std::pair{"envelope-shear1", shear1_rows}}) {
    std::size_t at = dom.find(std::string("id=\"") + table + "\"");
    ASSERT_NE(at, std::string::npos) << table;
    for (const std::string& row : rows) {
      std::size_t next = dom.find(row, at);
      EXPECT_NE(next, std::string::npos) << row;
      at = next;
    }
  }
  // The |max| of absolute_values.out, grid by grid, which the tables show.
  const std::vector<std::pair<double, double>> file_values = {
      {0, 60}, {112.5, 30}, {150, 20}, {112.5, 30}, {0, 60}};
  std::vector<envelope_line> file;
  std::string text = dir_.read("absolute_values.out");
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    ASSERT_TRUE(
        read_envelope_line(std::string_view(text).substr(at, end - at), file.emplace_back()));
    at = end + 1;
  }
  ASSERT_EQ(file.size(), file_values.size());
  for (std::size_t i = 0; i < file.size(); ++i) {
    EXPECT_EQ(file[i].bm1, file_values[i].first);
    EXPECT_EQ(file[i].shear1, file_values[i].second);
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
  constexpr std::string_view entry = ".legend button[data-case=\"1\"]";
  constexpr std::string_view plot = "#diagram-BM1";
  const std::string curves_hidden =
      "[...document.querySelectorAll('path.curve[data-case=\"1\"]')]"
      ".every(path => path.classList.contains('off'))";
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
  EXPECT_TRUE(page_->evaluate(shown("path.curve[data-case=\"2\"]")).as_bool());
  rgb_image hidden = page_->screenshot_of(plot);
  EXPECT_GT(changed_pixels(before, hidden), 100u);
  EXPECT_LT(pixels_of(hidden, first_case), 10u);
  EXPECT_GT(pixels_of(hidden, second_case), 100u);

  // From the keyboard: the entry has the focus after the click.
  page_->press_key("Enter");
  page_->wait_until("!(" + curves_hidden + ")");
  EXPECT_EQ(changed_pixels(before, page_->screenshot_of(plot)), 0u);
}

TEST_F(DiagramsBrowser, HoveringACurvePointNamesItsLine) {
  // From the example listing: element 101's end B, at grid 2 (x 2.5).
  struct hover {
    std::string_view curve;
    std::string tooltip;
  };
  const hover hovers[] = {
      {"#diagram-BM1 path.curve[data-case=\"1\"]",
       "load case 1 \u00b7 element 101 \u00b7 grid 2 \u00b7 x 2.5 \u00b7 BM1 112.5"},
      {"#diagram-BM1 path.curve[data-case=\"2\"]",
       "load case 2 \u00b7 element 101 \u00b7 grid 2 \u00b7 x 2.5 \u00b7 BM1 87.5"},
      {"#diagram-shear1 path.curve[data-case=\"1\"]",
       "load case 1 \u00b7 element 101 \u00b7 grid 2 \u00b7 x 2.5 \u00b7 shear1 30"},
  };
  for (const hover& each : hovers) {
    SCOPED_TRACE(each.curve);
    json_value at = page_->evaluate(vertex_script(each.curve, 1));
    EXPECT_EQ(tooltip_at({at.as_array().at(0).as_number(), at.as_array().at(1).as_number()}),
              each.tooltip);
  }
}

// A case picked in the selector shows its own groups and no other case's.
TEST_F(DiagramsBrowser, TheCaseSelectorShowsTheCasePickedFromTheKeyboard) {
  const std::string is_case =
      "(value => [...document.querySelectorAll('svg [data-case]')]"
      ".some(group => group.dataset.case === value))";
  if (page_->evaluate(choices_script(is_case))["values"].as_array().empty()) {
    GTEST_SKIP() << "SKIPPED: the page has no case selector yet";
  }
  rgb_image before = page_->screenshot();
  std::string picked = pick_from_keyboard(is_case);
  ASSERT_FALSE(picked.empty()) << "the selector offers one case only";
  page_->wait_until("[...document.querySelectorAll('svg [data-case]')].filter(" + drawn +
                    ").every(group => group.dataset.case === " + json_quote(picked) + ")");
  EXPECT_TRUE(page_->evaluate(shown("svg [data-case=" + json_quote(picked) + "]")).as_bool());
  EXPECT_GT(changed_pixels(before, page_->screenshot()), 100u);
}

// Combinations named as the selector's own choices' values are shown as any
// other, and its first and last choices still show every curve and none.
TEST_F(DiagramsBrowser, TheCaseSelectorTellsItsOwnChoicesFromCombinationsNamedAsThey) {
  process_result named = run_diagrams(
      {"--combination=all=1*1", "--combination=none=2*2", "-o", "named.html"}, dir_.path());
  ASSERT_EQ(named.status, 0) << named.err;
  page_->open("file://" + dir_.file("named.html"));
  // The cases of the drawn `selector`s, each once, in page order.
  auto cases_shown = [](const std::string& selector) {
    return "[...new Set([...document.querySelectorAll('" + selector + "')].filter(" + drawn +
           ").map(shape => shape.dataset.case))].join(' ')";
  };
  struct row {
    const char* choice;     // script: the index chosen in `options`
    const char* curves;     // the cases whose curves show
    const char* structure;  // the case the structure view shows
  };
  // The structure view keeps its case for every curve and for none.
  const row rows[] = {
      {"options.findIndex(o => o.value === 'none')", "none", "none"},
      {"options.length - 1", "", "none"},
      {"options.findLastIndex(o => o.value === 'all')", "all", "all"},
      {"options.findIndex(o => o.value === 'none')", "none", "none"},
      {"0", "1 2 all none", "none"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(each.choice);
    page_->evaluate(std::string("(() => { const select = document.getElementById('case-select');"
                                " const options = [...select.options];"
                                " select.selectedIndex = ") +
                    each.choice + "; select.dispatchEvent(new Event('change')); return 0; })()");
    EXPECT_EQ(page_->evaluate(cases_shown("path.curve")).as_string(), each.curves);
    EXPECT_EQ(page_->evaluate(cases_shown("svg.structure g[data-case]")).as_string(),
              each.structure);
  }
}

// The structure view keeps the case it shows while curves are hidden, and
// names that case in its corner and its tooltip, a combination as one.
TEST_F(DiagramsBrowser, TheStructureViewNamesItsCaseAndKeepsItWhileCurvesHide) {
  process_result made =
      run_diagrams({"--combination=ULS=1.35*1+1.5*2", "-o", "uls.html"}, dir_.path());
  ASSERT_EQ(made.status, 0) << made.err;
  page_->open("file://" + dir_.file("uls.html"));
  auto group = [](std::string_view label) {
    return "svg.structure:not(.hidden) g[data-case=\"" + std::string(label) +
           "\"][data-quantity=\"BM1\"]";
  };
  page_->click(".legend button[data-case=\"1\"]");
  page_->wait_until(
      "document.querySelector('path.curve[data-case=\"1\"]').classList.contains('off')");
  EXPECT_TRUE(page_->evaluate(shown(group("1"))).as_bool());
  EXPECT_EQ(page_->text_of(group("1") + " .case-name"), "load case 1 \u00b7 BM1");
  page_->evaluate(
      "(() => { const select = document.getElementById('case-select'); select.value = 'ULS';"
      " select.dispatchEvent(new Event('change')); return 0; })()");
  EXPECT_TRUE(page_->evaluate(shown(group("ULS"))).as_bool());
  EXPECT_EQ(page_->text_of(group("ULS") + " .case-name"), "combination ULS \u00b7 BM1");
  std::string tip = tooltip_at(page_->centre_of(group("ULS") + " path[data-element=\"102\"]"));
  EXPECT_NE(tip.find("combination ULS \u00b7 BM1"), std::string::npos) << tip;
}

// At the right-hand end of the right-hand diagram the tooltip turns to the
// pointer's left rather than run out of the window.
TEST_F(DiagramsBrowser, TheTooltipStaysWithinTheWindow) {
  const std::string curve = "#diagram-shear2 path.curve";
  int last = static_cast<int>(page_
                                  ->evaluate("document.querySelector('" + curve +
                                             "').getAttribute('data-p').split(';').length - 1")
                                  .as_number());
  json_value at = page_->evaluate(vertex_script(curve, last));
  std::string tip = tooltip_at({at.as_array().at(0).as_number(), at.as_array().at(1).as_number()});
  EXPECT_NE(tip.find("shear2"), std::string::npos) << tip;
  EXPECT_TRUE(page_
                  ->evaluate("(() => { const box = document.getElementById('tip')"
                             ".getBoundingClientRect(); return box.left >= 0 &&"
                             " box.right <= document.documentElement.clientWidth; })()")
                  .as_bool());
}

// On paper the legend stays, the key to the curves' colours; the view and
// quantity buttons, which do nothing there, go.
TEST_F(DiagramsBrowser, PrintsTheLegendAsTheKeyOfTheColours) {
  page_->call("Emulation.setEmulatedMedia", R"({"media": "print"})");
  auto displayed = [&](std::string_view selector) {
    return page_
        ->evaluate("getComputedStyle(document.querySelector('" + std::string(selector) +
                   "')).display !== 'none'")
        .as_bool();
  };
  EXPECT_TRUE(displayed(".legend"));
  EXPECT_FALSE(displayed(".picker"));
  EXPECT_FALSE(displayed("#tip"));
}

constexpr std::string_view is_view = "(value => ['xz', 'xy', 'yz', 'iso'].includes(value))";

// Script: the views the structure shows, in page order, joined by spaces.
const std::string views_shown = "[...document.querySelectorAll('svg.structure')].filter(" + drawn +
                                ").map(view => view.dataset.view).join(' ')";

TEST_F(DiagramsBrowser, TheViewSwitchRedrawsTheStructure) {
  if (!page_->has("svg.structure")) GTEST_SKIP() << "SKIPPED: the page has no structure view yet";
  std::string views = page_->evaluate(views_shown).as_string();
  rgb_image before = page_->screenshot_of("svg.structure");
  std::string picked;
  if (page_->has("button[data-view]")) {
    picked = page_
                 ->evaluate(
                     "[...document.querySelectorAll('button[data-view]')]"
                     ".map(button => button.dataset.view).find(view => !" +
                     json_quote(views) + ".split(' ').includes(view)) || ''")
                 .as_string();
    if (!picked.empty()) page_->click("button[data-view=" + json_quote(picked) + "]");
  } else if (!page_->evaluate(choices_script(is_view))["values"].as_array().empty()) {
    picked = pick_from_keyboard(is_view);
  } else {
    GTEST_SKIP() << "SKIPPED: the page has no view switch yet";
  }
  ASSERT_FALSE(picked.empty()) << "the switch offers no other view than " << views;
  page_->wait_until(views_shown + ".split(' ').includes(" + json_quote(picked) + ")");
  EXPECT_GT(changed_pixels(before, page_->screenshot_of("svg.structure")), 100u);
}

TEST_F(DiagramsBrowser, HoveringAMemberNamesItsElementAndGrids) {
  if (!page_->has("svg.structure [data-element]")) {
    GTEST_SKIP() << "SKIPPED: the page has no structure view with members yet";
  }
  // From the example listing: element 102 joins grids 2 and 3.
  constexpr std::string_view member = "svg.structure [data-element=\"102\"]";
  ASSERT_TRUE(page_->has(member));
  std::string tip = tooltip_at(page_->centre_of(member));
  for (std::string_view part : {"element 102", "2", "3"}) {
    EXPECT_NE(tip.find(part), std::string::npos) << part << " not in: " << tip;
  }
}

}  // namespace
}  // namespace quorlan::testing

// Measures quorlan-diagrams against reading the same summary once (cat), in
// one run:
//   quorlan_diagrams_bench [--size MIB] [--runs R] [--elements N]... [--quorlan PATH]
//                          [--diagrams PATH]
// For models of 20,000 and 100,000 elements (or those of --elements) it generates (or reuses) a
// listing of MIB MiB (default 256) in bench/out/, runs quorlan on it once in
// a folder of its own there for the result files, then times R runs
// (default 3) of quorlan-diagrams on them and of cat of beam_summary.out,
// and prints the best times, their ratio, the sizes of the summary and of
// the page, and the peak memory of quorlan-diagrams.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "concurrency/thread_budget.h"
#include "make_listing.h"
#include "support/process_run.h"

namespace fs = std::filesystem;
using quorlan::testing::process_result;
using quorlan::testing::run_timed;

namespace {

struct settings {
  int size_mib = 256;
  int runs = 3;
  fs::path quorlan = "build/quorlan";
  fs::path diagrams = "build/quorlan-diagrams";
  std::vector<std::int32_t> elements;
};

// The result files of quorlan on the listing of `elements` elements, made once.
bool make_results(const settings& options, std::int32_t elements, const fs::path& results) {
  fs::path out = fs::absolute("bench/out");
  fs::create_directories(out);
  fs::path listing = out / ("listing-" + std::to_string(options.size_mib) + "M-" +
                            std::to_string(elements) + ".lis");
  if (!fs::exists(listing)) {
    quorlan::bench::listing_shape shape;
    shape.grids = elements + 1;
    shape.load_cases =
        quorlan::bench::load_cases_for(std::uint64_t(options.size_mib) << 20, elements);
    quorlan::bench::make_listing(listing.string(), shape);
  }
  if (fs::exists(results / "absolute_values.out")) return true;
  fs::create_directories(results);
  process_result quorlan =
      run_timed({fs::absolute(options.quorlan).string()}, results, listing.string() + "\n");
  if (quorlan.status != 0) std::fprintf(stderr, "quorlan exited with %d\n", quorlan.status);
  return quorlan.status == 0;
}

int measure(const settings& options, std::int32_t elements) {
  fs::path results =
      fs::absolute("bench/out") /
      ("diagrams-results-" + std::to_string(options.size_mib) + "M-" + std::to_string(elements));
  if (!make_results(options, elements, results)) return 1;
  fs::path summary = results / "beam_summary.out";
  fs::path page = results / "diagrams.html";
  std::vector<std::string> diagrams = {fs::absolute(options.diagrams).string(), results.string()};
  double best = 1e300;
  double best_cat = 1e300;
  long peak = 0;
  for (int r = 0; r < options.runs; ++r) {
    process_result cat = run_timed({"cat", summary.string()}, results);
    process_result drawn = run_timed(diagrams, results);
    if (drawn.status != 0 || cat.status != 0) {
      std::fprintf(stderr, "quorlan-diagrams exited with %d, cat with %d\n", drawn.status,
                   cat.status);
      return 1;
    }
    best = std::min(best, drawn.seconds);
    best_cat = std::min(best_cat, cat.seconds);
    peak = std::max(peak, drawn.peak_rss_kib);
  }
  std::printf("%9d %9.1f %14.3f %8.3f %7.2f %10.3f %10.1f\n", elements,
              static_cast<double>(fs::file_size(summary)) / 1e6, best, best_cat, best / best_cat,
              static_cast<double>(fs::file_size(page)) / 1e6, peak / 1024.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  settings options;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--size") {
      options.size_mib = std::stoi(args[i + 1]);
    } else if (args[i] == "--runs") {
      options.runs = std::stoi(args[i + 1]);
    } else if (args[i] == "--elements") {
      options.elements.push_back(std::stoi(args[i + 1]));
    } else if (args[i] == "--quorlan") {
      options.quorlan = args[i + 1];
    } else if (args[i] == "--diagrams") {
      options.diagrams = args[i + 1];
    } else {
      break;
    }
  }
  bool bad_model = std::any_of(options.elements.begin(), options.elements.end(),
                               [](std::int32_t elements) { return elements < 1; });
  if (args.size() % 2 != 0 || options.runs < 1 || bad_model) {
    std::fprintf(stderr,
                 "usage: quorlan_diagrams_bench [--size MIB] [--runs R] [--elements N]... "
                 "[--quorlan PATH] [--diagrams PATH]\n");
    return 2;
  }
  std::printf(
      "quorlan-diagrams %s on the results of %d MiB listings, %d runs each, %zu "
      "processors usable\n",
      options.diagrams.c_str(), options.size_mib, options.runs,
      quorlan::thread_budget::of_this_process().processors());
  std::printf("%9s %9s %14s %8s %7s %10s %10s\n", "elements", "summ. MB", "diagrams s", "cat s",
              "ratio", "page MB", "peak MiB");
  if (options.elements.empty()) options.elements = {20000, 100000};
  for (std::int32_t elements : options.elements) {
    if (measure(options, elements) != 0) return 1;
  }
  return 0;
}

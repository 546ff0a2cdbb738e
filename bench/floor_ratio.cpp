#include "floor_ratio.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "concurrency/executor.h"
#include "cpu_list.h"
#include "floor.h"
#include "support/process_run.h"

namespace fs = std::filesystem;

namespace quorlan::bench {

namespace {

struct floor_options {
  std::vector<fs::path> listings;
  std::vector<int> cpus;  // quorlan is pinned to these, when not empty
  int runs = 5;
  std::string quorlan = "build/quorlan";
  std::string baseline;  // none when empty
};

// One build's runs on one listing, and the floor of each.
struct build_runs {
  const char* label;
  std::string binary;
  std::vector<double> walls{}, cpus{}, floors{}, floor_cpus{};
  long peak_rss_kib = 0;
  int status = 0;  // the first that was not 0
  std::size_t files = 0;
};

int parse_runs(const std::string& text) {
  int runs = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), runs);
  if (error != std::errc() || end != text.data() + text.size() || runs < 1) {
    throw std::invalid_argument("--runs takes a count of runs, not '" + text + "'");
  }
  return runs;
}

// `path` made absolute, since the runs are in folders of their own.
std::string program(const std::string& path) {
  if (::access(path.c_str(), X_OK) != 0) throw std::invalid_argument("no program at " + path);
  return fs::absolute(path).string();
}

floor_options parse_options(const std::vector<std::string>& args) {
  floor_options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool has_value = i + 1 < args.size();
    if (args[i] == "--cpus" && has_value) {
      options.cpus = parse_cpu_list(args[++i]);
    } else if (args[i] == "--runs" && has_value) {
      options.runs = parse_runs(args[++i]);
    } else if (args[i] == "--quorlan" && has_value) {
      options.quorlan = args[++i];
    } else if (args[i] == "--baseline" && has_value) {
      options.baseline = args[++i];
    } else if (args[i].starts_with("--")) {
      throw std::invalid_argument("unknown option or missing value: " + args[i]);
    } else if (!fs::is_regular_file(args[i])) {
      throw std::invalid_argument("no listing at " + args[i]);
    } else {
      options.listings.push_back(fs::absolute(args[i]));
    }
  }
  if (options.listings.empty()) throw std::invalid_argument("no listing given");
  options.quorlan = program(options.quorlan);
  if (!options.baseline.empty()) options.baseline = program(options.baseline);
  return options;
}

// A folder of its own under TMPDIR, removed with all it holds.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "quorlan-floor-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~scratch_folder() { fs::remove_all(path_); }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void fresh_folder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directory(folder);
}

std::size_t entries(const fs::path& folder) {
  auto all = fs::directory_iterator(folder);
  return static_cast<std::size_t>(std::distance(begin(all), end(all)));
}

// What the run of a build needs besides the build: where, on what, pinned how.
struct run_setting {
  fs::path listing;
  fs::path work;
  std::vector<int> cpus;
  std::size_t writers;
  executor& threads;
};

// One run of `build` in a fresh folder, after a sync.
void run_build(build_runs& build, const run_setting& at) {
  fresh_folder(at.work);
  ::sync();
  testing::process_result run =
      testing::run_process({.argv = {build.binary, "-q", at.listing.string()},
                            .folder = at.work.string(),
                            .out = testing::output_to::null_device,
                            .err = testing::output_to::inherited,
                            .processors = at.cpus});
  build.walls.push_back(run.seconds);
  build.cpus.push_back(run.cpu_seconds);
  build.peak_rss_kib = std::max(build.peak_rss_kib, run.peak_rss_kib);
  if (build.status == 0) build.status = run.status;
  build.files = entries(at.work);
}

// The floor of the files the last run wrote, into a fresh folder after a sync.
floor_time floor_of_run(const run_setting& at) {
  fs::path into = at.work.string() + "-floor";
  fresh_folder(into);
  ::sync();
  std::vector<held_file> files = hold_files(at.work);
  floor_time time = floor_seconds(at.listing, files, into, at.writers, at.threads);
  fs::remove_all(into);
  return time;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void print_line(const fs::path& listing, std::size_t cpus, const build_runs& build) {
  double wall = median(build.walls), floor = median(build.floors);
  std::printf(
      "%s: %zu cpus, %zu files, exit %d: %s %.3f s (cpu %.2f s), floor %.3f s (cpu %.2f s), "
      "ratio %.2f, peak RSS %.0f MiB",
      listing.filename().c_str(), cpus, build.files, build.status, build.label, wall,
      median(build.cpus), floor, median(build.floor_cpus), wall / floor,
      static_cast<double>(build.peak_rss_kib) / 1024);
}

void measure_listing(const floor_options& options, const fs::path& listing, executor& threads,
                     std::size_t writers) {
  scratch_folder scratch;
  run_setting at{listing, scratch.path() / "run", options.cpus, writers, threads};
  std::vector<build_runs> builds = {{.label = "quorlan", .binary = options.quorlan}};
  if (!options.baseline.empty())
    builds.push_back({.label = "baseline", .binary = options.baseline});
  for (int r = 0; r < options.runs; ++r) {
    for (build_runs& build : builds) {
      run_build(build, at);
      floor_time floor = floor_of_run(at);
      build.floors.push_back(floor.seconds);
      build.floor_cpus.push_back(floor.cpu_seconds);
    }
  }
  print_line(listing, writers, builds[0]);
  std::printf("\n");
  if (builds.size() == 2) {
    print_line(listing, writers, builds[1]);
    // The floor's share is the least that any build's share could be.
    double baseline_cpu = median(builds[1].cpus);
    std::printf(", cpu quorlan/baseline %.2f, floor/baseline %.2f\n",
                median(builds[0].cpus) / baseline_cpu, median(builds[1].floor_cpus) / baseline_cpu);
  }
  std::fflush(stdout);
}

}  // namespace

int run_floor_ratio(const std::vector<std::string>& args) {
  try {
    floor_options options = parse_options(args);
    std::size_t writers =
        options.cpus.empty() ? thread_budget::of_this_process().processors() : options.cpus.size();
    // The listing is read on a thread of its own beside the writers, one
    // writer included: a budget of one processor would run both on this
    // thread, one after the other.
    executor threads{thread_budget(std::max<std::size_t>(writers, 2))};
    for (const fs::path& listing : options.listings)
      measure_listing(options, listing, threads, writers);
    threads.join();
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorlan_bench floor: %s\n", failure.what());
    return 1;
  }
}

}  // namespace quorlan::bench

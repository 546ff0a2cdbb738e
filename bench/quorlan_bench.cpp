// Measures quorlan against the floor of the same machine, in one run:
//   quorlan_bench run [SIZE_MIB...] [--elements N] [--runs R]
//     for each size: generates (or reuses) a listing in bench/out/, runs
//     quorlan on it R times in a scratch folder, then measures the floor
//     (reading the listing once, plus writing as many bytes as quorlan wrote
//     into one new file in the same folder) and the cost of creating as many
//     empty files as quorlan wrote, and prints the times, their ratio, MB/s
//     of listing, peak resident memory, bytes and a checksum.
//   quorlan_bench floor LISTING... [--cpus LIST] [--runs N] [--quorlan PATH]
//                       [--baseline PATH]
//     quorlan on each listing against the floor of the same files (floor.h),
//     as floor_ratio.h tells.
//   quorlan_bench database [SIZE_MIB] [--elements N] [--runs R]
//     runs quorlan on the listing without and with --database, in turns,
//     and prints the best times and their ratio, and the database's size.
//   quorlan_bench differential [COUNT]
//     compares the number reader and writer with sscanf/snprintf on COUNT
//     generated values each.
//   quorlan_bench numbers [ROWS]
//     times reading ROWS force rows as listings print them and writing their
//     reals as "%12.4e", ours and sscanf/snprintf in the same run, and prints
//     nanoseconds per number, the ratio and MB/s of row text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "concurrency/thread_budget.h"
#include "floor_ratio.h"
#include "make_listing.h"
#include "support/process_run.h"
#include "text/format.h"
#include "text/scan.h"

namespace fs = std::filesystem;
using namespace quorlan;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void empty_folder(const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

struct output_summary {
  std::uint64_t bytes = 0;
  std::uint64_t checksum = 1469598103934665603ull;
  std::size_t files = 0;
};

// Bytes of every file in `folder` and one checksum over them in name order.
output_summary summarize(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  output_summary summary;
  std::vector<char> block(1 << 20);
  for (const fs::path& file : files) {
    ++summary.files;
    int fd = ::open(file.c_str(), O_RDONLY);
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
      summary.bytes += static_cast<std::uint64_t>(got);
      for (ssize_t i = 0; i < got; ++i) {
        summary.checksum =
            (summary.checksum ^ static_cast<unsigned char>(block[i])) * 1099511628211ull;
      }
    }
    ::close(fd);
  }
  return summary;
}

// The floor: read the listing once, then write `bytes` into one new file.
double floor_seconds(const fs::path& listing, const fs::path& folder, std::uint64_t bytes) {
  double read = testing::run_timed({"cat", listing.string()}, folder.string()).seconds;
  auto start = std::chrono::steady_clock::now();
  std::vector<char> block(1 << 20, 'x');
  int fd = ::open((folder / "floor.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::uint64_t left = bytes; left > 0;) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (::write(fd, block.data(), piece) != static_cast<ssize_t>(piece)) break;
    left -= piece;
  }
  ::close(fd);
  double write = seconds_since(start);
  fs::remove(folder / "floor.out");
  return read + write;
}

// What creating `files` empty files costs in `folder`: a cost the floor
// leaves out and every run with element files pays, shown beside it.
double creation_seconds(const fs::path& folder, std::size_t files) {
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < files; ++i) {
    fs::path name = folder / ("empty-" + std::to_string(i));
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  double seconds = seconds_since(start);
  empty_folder(folder);
  return seconds;
}

// The listing of `size` MiB with `elements` elements in `out`, made when missing.
fs::path benchmark_listing(const fs::path& out, int size, std::int32_t elements) {
  fs::path listing =
      out / ("listing-" + std::to_string(size) + "M-" + std::to_string(elements) + ".lis");
  if (!fs::exists(listing)) {
    bench::listing_shape shape;
    shape.grids = elements + 1;
    shape.load_cases = bench::load_cases_for(std::uint64_t(size) << 20, elements);
    bench::make_listing(listing.string(), shape);
  }
  return listing;
}

int run_benchmark(const std::vector<int>& sizes_mib, std::int32_t elements, int runs,
                  const std::string& quorlan) {
  fs::path out = fs::path("bench") / "out";
  fs::create_directories(out);
  std::printf("quorlan %s, %d elements, %d runs each, %zu processors usable\n", quorlan.c_str(),
              elements, runs, thread_budget::of_this_process().processors());
  std::printf("%8s %14s %12s %8s %9s %9s %10s %12s %18s\n", "MiB", "quorlan s", "floor s", "ratio",
              "files s", "MB/s", "peak MiB", "written MB", "checksum");
  for (int size : sizes_mib) {
    fs::path listing = benchmark_listing(out, size, elements);
    fs::path folder = out / "run";
    std::vector<double> times, floors, creations;
    long peak = 0;
    output_summary summary;
    for (int r = 0; r < runs; ++r) {
      empty_folder(folder);
      testing::process_result run = testing::run_timed(
          {fs::absolute(quorlan).string()}, folder.string(), fs::absolute(listing).string() + "\n");
      if (run.status != 0) {
        std::fprintf(stderr, "quorlan exited with %d\n", run.status);
        return 1;
      }
      times.push_back(run.seconds);
      peak = std::max(peak, run.peak_rss_kib);
      summary = summarize(folder);
      empty_folder(folder);
      floors.push_back(floor_seconds(fs::absolute(listing), folder, summary.bytes));
      creations.push_back(creation_seconds(folder, summary.files));
    }
    double best = *std::min_element(times.begin(), times.end());
    double spread = *std::max_element(times.begin(), times.end()) - best;
    double floor = *std::min_element(floors.begin(), floors.end());
    double creation = *std::min_element(creations.begin(), creations.end());
    double listing_mb = static_cast<double>(fs::file_size(listing)) / 1e6;
    std::printf("%8d %8.3f±%-5.3f %12.3f %8.2f %9.3f %9.1f %10.1f %12.1f %18llx\n", size, best,
                spread, floor, best / floor, creation, listing_mb / best, peak / 1024.0,
                static_cast<double>(summary.bytes) / 1e6,
                static_cast<unsigned long long>(summary.checksum));
    std::fflush(stdout);
  }
  return 0;
}

// The cost of --database: runs without and with it in turns, in fresh folders.
int run_database_benchmark(int size, std::int32_t elements, int runs, const std::string& quorlan) {
  fs::path out = fs::path("bench") / "out";
  fs::create_directories(out);
  fs::path listing = fs::absolute(benchmark_listing(out, size, elements));
  fs::path folder = out / "run";
  std::vector<double> without, with;
  std::array<long, 2> peak_kib{};  // without, with
  std::uintmax_t database_bytes = 0;
  for (int r = 0; r < runs; ++r) {
    for (bool database : {false, true}) {
      empty_folder(folder);
      std::vector<std::string> argv = {fs::absolute(quorlan).string(), "-q", listing.string()};
      if (database) argv.push_back("--database=results.sqlite");
      testing::process_result run = testing::run_timed(argv, folder.string());
      if (run.status != 0) {
        std::fprintf(stderr, "quorlan exited with %d\n", run.status);
        return 1;
      }
      (database ? with : without).push_back(run.seconds);
      peak_kib[database] = std::max(peak_kib[database], run.peak_rss_kib);
      if (database) database_bytes = fs::file_size(folder / "results.sqlite");
    }
  }
  empty_folder(folder);
  double best_without = *std::min_element(without.begin(), without.end());
  double best_with = *std::min_element(with.begin(), with.end());
  std::printf("listing %s (%.1f MB), %d runs each, %zu processors usable\n", listing.c_str(),
              static_cast<double>(fs::file_size(listing)) / 1e6, runs,
              thread_budget::of_this_process().processors());
  std::printf("%12s %12s %8s %14s %18s\n", "without s", "with s", "ratio", "database MB",
              "peak MiB w/o / w");
  std::printf("%12.3f %12.3f %8.2f %14.1f %11.0f / %.0f\n", best_without, best_with,
              best_with / best_without, static_cast<double>(database_bytes) / 1e6,
              peak_kib[0] / 1024.0, peak_kib[1] / 1024.0);
  return 0;
}

// Compares our reader and writer with the C library on `count` values each.
int run_differential(long count) {
  std::mt19937_64 random(99);
  std::uniform_int_distribution<int> exponent(-320, 310);
  std::uniform_int_distribution<int> digits(1, 17);
  long mismatches = 0;
  char text[64];
  char ours[max_conversion_chars];
  for (long i = 0; i < count; ++i) {
    double v = std::bit_cast<double>(random());
    if (i % 2 == 0) v = std::ldexp(static_cast<double>(random() >> 11), exponent(random) / 10);
    // Writing: "%12.4e", "%12.5e" and "%lf".
    for (int precision : {4, 5}) {
      std::snprintf(text, sizeof text, "%.*e", precision, v);
      std::string want = text;
      std::size_t e = want.find('e');
      if (e != std::string::npos && want.size() - e == 4)
        want.insert(want.begin() + long(e) + 2, '0');
      if (want.size() < 12) want.insert(want.begin(), 12 - want.size(), ' ');
      if (std::string(ours, write_exponential(ours, v, 12, precision)) != want) ++mismatches;
    }
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%f", v);
    if (std::string(ours, write_fixed(ours, v, 6)) != fixed) ++mismatches;
    // Reading: the number as a solver prints it, with a random digit count.
    std::snprintf(text, sizeof text, "%.*E", digits(random), v);
    double want_value = -1, got_value = -1;
    int want_n = 0;
    int want_fields = std::sscanf(text, "%lf%n", &want_value, &want_n);
    line_cursor in(text);
    int got_fields = scan_fields(in, trailing_space::no, got_value);
    if (want_fields != got_fields ||
        std::bit_cast<std::uint64_t>(want_value) != std::bit_cast<std::uint64_t>(got_value) ||
        want_n != static_cast<int>(std::strlen(text) - in.rest().size())) {
      ++mismatches;
    }
  }
  std::printf("differential: %ld values read and written, %ld mismatches\n", count, mismatches);
  return mismatches == 0 ? 0 : 1;
}

// Force rows as a listing prints them: an id, the lead and six reals.
std::string listing_rows(long rows) {
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> mantissa(-9.999999, 9.999999);
  std::uniform_int_distribution<int> exponent(-3, 5);
  std::string text;
  char row[160];
  for (long i = 0; i < rows; ++i) {
    int n = std::snprintf(row, sizeof row, "%12ld   0.000", 100000 + i);
    for (int k = 0; k < 6; ++k) {
      n += std::snprintf(row + n, sizeof row - static_cast<std::size_t>(n), "  %13.6E",
                         mantissa(random) * std::pow(10.0, exponent(random)));
    }
    text.append(row, static_cast<std::size_t>(n)).push_back('\n');
  }
  return text;
}

// Calls `read` on every line of `text`; the seconds it took.
template <class Read>
double time_lines(const std::string& text, Read read) {
  auto start = std::chrono::steady_clock::now();
  for (std::size_t at = 0, feed; (feed = text.find('\n', at)) != std::string::npos; at = feed + 1) {
    read(std::string_view(text).substr(at, feed - at));
  }
  return seconds_since(start);
}

template <class Write>
double time_values(const std::vector<double>& values, Write write) {
  auto start = std::chrono::steady_clock::now();
  for (double v : values) write(v);
  return seconds_since(start);
}

int run_numbers(long rows) {
  const std::string text = listing_rows(rows);
  constexpr int reals_per_row = 7;
  const double numbers = static_cast<double>(rows) * (reals_per_row + 1);
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(rows) * (reals_per_row - 1));
  double ours_read = time_lines(text, [&](std::string_view line) {
    line_cursor in(line);
    std::int32_t id = 0;
    double v[reals_per_row];
    scan_fields(in, trailing_space::no, id, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    values.insert(values.end(), v + 1, v + reals_per_row);
  });
  std::size_t agree = 0;
  double c_read = time_lines(text, [&](std::string_view line) {
    std::string copy(line);
    long id = 0;
    double v[reals_per_row];
    std::sscanf(copy.c_str(), "%ld %lf %lf %lf %lf %lf %lf %lf", &id, &v[0], &v[1], &v[2], &v[3],
                &v[4], &v[5], &v[6]);
    agree += v[6] == values[agree * (reals_per_row - 1) + reals_per_row - 2] ? 1 : 0;
  });
  char out[max_conversion_chars];
  std::uint64_t written = 0;
  double ours_write =
      time_values(values, [&](double v) { written += write_exponential(out, v, 12, 4) - out; });
  double c_write = time_values(
      values, [&](double v) { written += std::snprintf(out, sizeof out, "%12.4e", v); });
  auto per_number = [](double seconds, double count) { return seconds / count * 1e9; };
  const double formatted = static_cast<double>(values.size());
  std::printf("numbers: %ld rows (%.1f MB), %zu of them read alike, %llu bytes written\n", rows,
              static_cast<double>(text.size()) / 1e6, agree,
              static_cast<unsigned long long>(written));
  std::printf("%8s %10s %12s %8s %10s\n", "", "ours ns", "C library ns", "ratio", "ours MB/s");
  std::printf("%8s %10.2f %12.2f %8.3f %10.1f\n", "read", per_number(ours_read, numbers),
              per_number(c_read, numbers), ours_read / c_read,
              static_cast<double>(text.size()) / 1e6 / ours_read);
  std::printf("%8s %10.2f %12.2f %8.3f %10.1f\n", "write", per_number(ours_write, formatted),
              per_number(c_write, formatted), ours_write / c_write,
              formatted * 12 / 1e6 / ours_write);
  return agree == static_cast<std::size_t>(rows) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "differential") {
    return run_differential(args.size() > 1 ? std::stol(args[1]) : 2000000);
  }
  if (!args.empty() && args[0] == "floor") {
    return bench::run_floor_ratio({args.begin() + 1, args.end()});
  }
  if (!args.empty() && args[0] == "numbers") {
    return run_numbers(args.size() > 1 ? std::stol(args[1]) : 1000000);
  }
  if (args.empty() || (args[0] != "run" && args[0] != "database")) {
    std::fprintf(
        stderr,
        "usage: quorlan_bench run [SIZE_MIB...] [--elements N] [--runs R] [--quorlan PATH]\n"
        "       quorlan_bench floor LISTING... [--cpus LIST] [--runs N] [--quorlan PATH]\n"
        "                           [--baseline PATH]\n"
        "       quorlan_bench database [SIZE_MIB] [--elements N] [--runs R] [--quorlan PATH]\n"
        "       quorlan_bench differential [COUNT]\n"
        "       quorlan_bench numbers [ROWS]\n");
    return 2;
  }
  std::vector<int> sizes;
  std::int32_t elements = 0;  // 20,000 for run, 5,000 for database
  int runs = 3;
  std::string quorlan = "build/quorlan";
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--elements" && i + 1 < args.size()) {
      elements = std::stoi(args[++i]);
    } else if (args[i] == "--runs" && i + 1 < args.size()) {
      runs = std::stoi(args[++i]);
    } else if (args[i] == "--quorlan" && i + 1 < args.size()) {
      quorlan = args[++i];
    } else {
      sizes.push_back(std::stoi(args[i]));
    }
  }
  if (args[0] == "database") {
    // The model of 5,000 elements and 80 load cases.
    if (sizes.empty()) sizes = {89};
    return run_database_benchmark(sizes.front(), elements == 0 ? 5000 : elements, runs, quorlan);
  }
  if (elements == 0) elements = 20000;
  if (sizes.empty()) sizes = {64, 256};
  return run_benchmark(sizes, elements, runs, quorlan);
}

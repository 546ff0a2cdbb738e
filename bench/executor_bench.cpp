// Times the force pass's shape of work on our executor and on oneTBB's
// parallel_pipeline, in one run:
//   quorlan_executor_bench [SIZE_MIB] [--runs R]
// A serial scan copies SIZE_MIB (default 128) of generated force rows into
// 256 KiB batches; each batch's rows are read and their lines written as the
// force pass does, side by side; the batches are taken in order and what
// they wrote checksummed: on the executor by the scanning thread between
// cuts, as the force pass adds them to the files, on oneTBB by a serial
// stage. At most as many batches are in flight as the force pass lets. For 1, 2 and all processors
// (a child process pinned to them each), both are run R times (default 7) in turns, and the best
// and median seconds of each, their ratio and the peak threads of each printed.
#include <sched.h>
#include <sys/wait.h>
#include <tbb/global_control.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "concurrency/executor.h"
#include "concurrency/object_pool.h"
#include "concurrency/ordered_work.h"
#include "listing/force_rows.h"
#include "results/fixed_outputs.h"
#include "results/force_lines.h"

using namespace quorlan;

namespace {

// As the force pass cuts and bounds its batches.
constexpr std::size_t batch_row_bytes = std::size_t{256} << 10;
constexpr std::size_t most_batches_in_flight = 8;
constexpr std::size_t grid_count = 4096;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t batches_in_flight(std::size_t processors) {
  return std::min(2 * (thread_budget(processors).workers() + 1), most_batches_in_flight);
}

// Pairs of rows as a listing prints them: end A with the element, end B without.
std::string make_rows(std::size_t bytes) {
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> force(-5e5, 5e5);
  std::uniform_int_distribution<int> element(1, 99999);
  std::string rows;
  rows.reserve(bytes + 256);
  char line[256];
  while (rows.size() < bytes) {
    for (int end = 0; end < 2; ++end) {
      int length = end == 0 ? std::snprintf(line, sizeof line, "%10d", element(random))
                            : std::snprintf(line, sizeof line, "%10s", "");
      for (int i = 0; i < 7; ++i) {
        length += std::snprintf(line + length, sizeof line - length, "%13.4E", force(random));
      }
      rows.append(line, length).push_back('\n');
    }
  }
  return rows;
}

struct batch {
  std::string text;
  std::string summary;
  std::array<std::string, curve_outputs.size()> curves;
  std::string element_text;
};

// Copies whole pairs of rows from `rows` at `at` until the batch is full.
void cut_batch(const std::string& rows, std::size_t& at, batch& into) {
  into.text.clear();
  while (at < rows.size() && into.text.size() < batch_row_bytes) {
    for (int end = 0; end < 2; ++end) {
      std::size_t line_end = rows.find('\n', at);
      into.text.append(rows, at, line_end - at);
      into.text.push_back('\n');
      at = line_end + 1;
    }
  }
}

void write_row(batch& out, element_end end, const force_line& f,
               const std::vector<grid_fields>& grids) {
  const force_fields forces = {exponential_field(f.bm1),    exponential_field(f.bm2),
                               exponential_field(f.shear1), exponential_field(f.shear2),
                               exponential_field(f.value5), exponential_field(f.value6)};
  append_element_line(out.element_text, forces);
  std::int32_t grid = f.element_id * 2 + (end == element_end::a ? 0 : 1);
  const grid_fields& at = grids[static_cast<std::size_t>(grid) % grids.size()];
  append_summary_line(out.summary, end, f.element_id, grid, at, forces);
  for (std::size_t i = 0; i < out.curves.size(); ++i)
    append_curve_line(out.curves[i], at.x, forces[i]);
}

// The force pass's work on a batch: every row read, and its lines written.
void write_batch(batch& b, const std::vector<grid_fields>& grids) {
  b.summary.clear();
  for (std::string& curve : b.curves) curve.clear();
  b.element_text.clear();
  force_line f;
  element_end end = element_end::a;
  for (std::size_t begin = 0; begin < b.text.size();) {
    std::size_t line_end = b.text.find('\n', begin);
    line_cursor row(std::string_view(b.text).substr(begin, line_end - begin));
    read_row(row, end, trailing_space::yes, f);
    write_row(b, end, f, grids);
    end = end == element_end::a ? element_end::b : element_end::a;
    begin = line_end + 1;
  }
}

// Light, as the force pass's commit only queues the text for writing: the
// words of each text are added up, the texts chained in order.
std::uint64_t add_to_checksum(std::uint64_t sum, std::string_view text) {
  std::uint64_t words = text.size();
  std::size_t i = 0;
  for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    words += word;
  }
  for (; i < text.size(); ++i)
    words += std::uint64_t{static_cast<unsigned char>(text[i])} << (i % 8 * 8);
  return (sum ^ words) * 1099511628211ull;
}

std::uint64_t add_to_checksum(std::uint64_t sum, const batch& b) {
  sum = add_to_checksum(sum, b.summary);
  for (const std::string& curve : b.curves) sum = add_to_checksum(sum, curve);
  return add_to_checksum(sum, b.element_text);
}

std::size_t threads_of_process() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  return 0;
}

struct run_result {
  double seconds = 0;
  std::uint64_t checksum = 1469598103934665603ull;
  std::size_t threads = 0;
};

struct work {
  const std::string& rows;
  const std::vector<grid_fields>& grids;
  std::size_t processors;
};

// As the force pass hands batches in: each is written on a worker and taken
// back by this thread, in order, between cuts, once done or when no batch is
// left to cut into.
class scan_and_commit {
 public:
  scan_and_commit(executor& jobs, std::size_t processors, run_result& result)
      : pool_(batches_in_flight(processors)), writes_(jobs), result_(result) {}

  void run(const work& w) {
    for (std::size_t at = 0; at < w.rows.size();) {
      std::unique_ptr<batch> b = next_batch();
      cut_batch(w.rows, at, *b);
      batch* cut = b.get();
      writes_.post([&w, cut] { write_batch(*cut, w.grids); });
      written_.push_back(std::move(b));
      commit_written();
    }
    while (!written_.empty()) commit_oldest();
  }

 private:
  std::unique_ptr<batch> next_batch() {
    for (;;) {
      commit_written();
      if (std::unique_ptr<batch> b = pool_.try_take()) return b;
      if (written_.empty()) return pool_.take();
      commit_oldest();
    }
  }

  void commit_written() {
    while (!written_.empty() && writes_.oldest_done()) commit_oldest();
  }

  void commit_oldest() {
    writes_.take_oldest();
    result_.checksum = add_to_checksum(result_.checksum, *written_.front());
    pool_.give_back(std::move(written_.front()));
    written_.pop_front();
  }

  object_pool<batch> pool_;
  std::deque<std::unique_ptr<batch>> written_;  // handed in, oldest first
  ordered_work writes_;                         // last: it goes first
  run_result& result_;
};

// The threads are started before the clock, as oneTBB's are after its first run.
run_result on_executor(const work& w) {
  run_result result;
  std::size_t threads_before = threads_of_process();
  executor jobs(thread_budget(w.processors));
  auto start = std::chrono::steady_clock::now();
  scan_and_commit(jobs, w.processors, result).run(w);
  result.seconds = seconds_since(start);
  // The workers stay until the join; TBB's, kept after a run, are not counted.
  result.threads = threads_of_process() - threads_before + 1;
  jobs.join();
  return result;
}

run_result on_tbb(const work& w) {
  run_result result;
  object_pool<batch> pool(batches_in_flight(w.processors));
  tbb::task_arena arena(static_cast<int>(w.processors));
  arena.execute([&] {
    auto start = std::chrono::steady_clock::now();
    std::size_t at = 0;
    tbb::parallel_pipeline(
        batches_in_flight(w.processors),
        tbb::make_filter<void, batch*>(tbb::filter_mode::serial_in_order,
                                       [&](tbb::flow_control& control) -> batch* {
                                         if (at == w.rows.size()) {
                                           control.stop();
                                           return nullptr;
                                         }
                                         batch* b = pool.take().release();
                                         cut_batch(w.rows, at, *b);
                                         return b;
                                       }) &
            tbb::make_filter<batch*, batch*>(tbb::filter_mode::parallel,
                                             [&](batch* b) {
                                               write_batch(*b, w.grids);
                                               return b;
                                             }) &
            tbb::make_filter<batch*, void>(tbb::filter_mode::serial_in_order, [&](batch* b) {
              result.checksum = add_to_checksum(result.checksum, *b);
              pool.give_back(std::unique_ptr<batch>(b));
            }));
    result.seconds = seconds_since(start);
    // Executor threads are joined by now: every other thread is TBB's.
    result.threads = threads_of_process();
  });
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct timings {
  std::vector<double> seconds;
  std::size_t threads = 0;
  std::uint64_t checksum = 0;
  void add(const run_result& run) {
    seconds.push_back(run.seconds);
    threads = std::max(threads, run.threads);
    if (checksum != 0 && checksum != run.checksum) {
      std::fprintf(stderr, "executor_bench: the checksum changed between runs\n");
      std::exit(1);
    }
    checksum = run.checksum;
  }
  double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
};

// Runs both R times in turns on the first `processors` of `allowed`.
void measure(const work& w, const cpu_set_t& allowed, std::size_t runs) {
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  for (std::size_t cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < w.processors; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &pinned);
      ++taken;
    }
  }
  ::sched_setaffinity(0, sizeof pinned, &pinned);
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, w.processors);
  timings a, b;
  for (std::size_t run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      a.add(on_executor(w));
      b.add(on_tbb(w));
    } else {
      b.add(on_tbb(w));
      a.add(on_executor(w));
    }
  }
  if (a.checksum != b.checksum) {
    std::fprintf(stderr, "executor_bench: executor and TBB wrote different text\n");
    std::exit(1);
  }
  std::printf("%10zu %3zu %8.3f %8.3f %8.3f %8.3f %6.3f %6.3f %4zu %4zu  %016llx\n", w.processors,
              batches_in_flight(w.processors), a.best(), median(a.seconds), b.best(),
              median(b.seconds), a.best() / b.best(), median(a.seconds) / median(b.seconds),
              a.threads, b.threads, static_cast<unsigned long long>(a.checksum));
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size_mib = 128;
  std::size_t runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1ul, std::strtoul(argv[++i], nullptr, 10));
    } else {
      size_mib = std::max(1ul, std::strtoul(argv[i], nullptr, 10));
    }
  }
  const std::string rows = make_rows(size_mib << 20);
  std::vector<grid_fields> grids;
  for (std::size_t i = 0; i < grid_count; ++i) {
    grids.push_back(coordinate_fields(0.25 * i, -1.5 * i, 1e3 / (i + 1)));
  }
  cpu_set_t allowed;
  ::sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<std::size_t> counts = {1, 2, static_cast<std::size_t>(CPU_COUNT(&allowed))};
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::printf("%zu MiB of force rows, %zu runs each; A: executor, B: oneTBB parallel_pipeline\n",
              size_mib, runs);
  std::printf(
      "processors   K   A best    A med   B best    B med  A/B b  A/B m  thA  thB  checksum\n");
  for (std::size_t processors : counts) {
    if (processors > static_cast<std::size_t>(CPU_COUNT(&allowed))) continue;
    std::fflush(stdout);
    // A child each, so that one's threads are not met in the next.
    pid_t child = ::fork();
    if (child == 0) {
      measure({rows, grids, processors}, allowed, runs);
      std::fflush(stdout);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}

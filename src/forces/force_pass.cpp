#include "forces/force_pass.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "forces/batch_pool.h"
#include "forces/batch_workers.h"
#include "forces/force_batch.h"
#include "listing/section_scan.h"
#include "processors.h"
#include "run_failure.h"
#include "run_state.h"

namespace quorlan {

namespace {

// Large enough that handing a batch over costs little, small enough that
// the batches in flight stay a few megabytes.
constexpr std::size_t batch_row_bytes = std::size_t{256} << 10;
// Each batch in flight holds about six times its rows in results.
constexpr std::size_t most_batches_in_flight = 12;

std::size_t worker_threads() {
  std::size_t processors = usable_processors();
  return processors <= 1 ? 0 : processors - 1;
}

std::size_t batches_in_flight() {
  return std::min<std::size_t>(2 * worker_threads() + 2, most_batches_in_flight);
}

// The scan copies rows into batches; workers write them; the batches are
// then added to the files in listing order, on a thread of their own when
// there are workers, so that the scan only reads.
class force_pipeline {
 public:
  explicit force_pipeline(run_state& state)
      : state_(state),
        values_(state.force),
        model_(state.elements, state.node),
        most_in_flight_(batches_in_flight()),
        pool_(most_in_flight_),
        workers_(worker_threads(), [this](force_batch& batch) {
          // Guessed starting values; a batch whose rows all carry every
          // field does not depend on them.
          write_batch(batch, force_line{}, model_);
        }) {
    title_echoes_.set_flush_size(std::numeric_limits<std::size_t>::max());
    files_by_definition_.assign(state.elements.size(), element_files::no_files);
    if (worker_threads() > 0) committer_ = std::thread([this] { commit_all(); });
  }

  ~force_pipeline() {
    join_committer();
    state_.writer.wait_idle();  // lent batches come back to the pool
  }

  out_file& title_echoes() { return title_echoes_; }

  void read_rows() {
    take_titles();
    listing_reader& listing = state_.files.listing;
    std::string_view line;
    while (read_data_line(listing, line)) {
      force_batch& batch = current();
      force_batch::row_pair pair{};
      pair.a_begin = batch.text.size();
      batch.text.append(line);
      pair.a_end = pair.b_begin = pair.b_end = batch.text.size();
      bool has_end_b = read_data_line(listing, line);
      if (has_end_b) {
        batch.text.append(line);
        pair.b_end = batch.text.size();
      }
      batch.pairs.push_back(pair);
      if (batch.row_bytes() >= batch_row_bytes) hand_in();
      if (!has_end_b) return;
    }
  }

  void finish() {
    take_titles();
    if (batch_ != nullptr) hand_in();
    workers_.close();
    stop_committing();
    while (std::unique_ptr<force_batch> batch = workers_.take_oldest()) commit(std::move(batch));
    state_.force = values_;
  }

  // After the scan failed: what was handed in still reaches the files, and
  // a failure among it comes first in the listing.
  void abandon() { stop_committing(); }

 private:
  force_batch& current() {
    if (batch_ == nullptr) batch_ = pool_.take();
    return *batch_;
  }

  // Titles are echoed when their batch reaches the files, so that a run
  // that stops shows only the titles met before the row that stopped it.
  void take_titles() {
    std::string& echoes = title_echoes_.text();
    if (echoes.empty()) return;
    current().titles.push_back({current().pairs.size(), std::move(echoes)});
    echoes.clear();
  }

  void hand_in() {
    workers_.submit(std::move(batch_));
    if (committer_.joinable()) {
      // A batch that failed ends the run; the scan need not go on.
      if (committer_failed_) stop_committing();
      return;
    }
    while (workers_.in_flight() >= most_in_flight_) commit(workers_.take_oldest());
  }

  // On the committing thread: every batch in order, until the workers close.
  void commit_all() {
    ::pthread_setname_np(::pthread_self(), "quorlan-commit");
    while (std::unique_ptr<force_batch> batch = workers_.take_oldest()) {
      if (committer_failed_) {
        pool_.give_back(std::move(batch));
        continue;
      }
      try {
        commit(std::move(batch));
      } catch (...) {
        failure_ = std::current_exception();
        committer_failed_ = true;
      }
    }
  }

  // Waits for the committing thread to add what was handed in, then passes
  // on its failure.
  void stop_committing() {
    join_committer();
    if (failure_) std::rethrow_exception(failure_);
  }

  void join_committer() {
    if (!committer_.joinable()) return;
    workers_.close();
    committer_.join();
  }

  // A batch whose text the writer thread writes without a copy: it goes
  // back to the pool when the last write that borrows it is done.
  struct lent_batch {
    lent_batch(batch_pool& to, std::unique_ptr<force_batch> lent)
        : pool(to), batch(std::move(lent)) {}
    ~lent_batch() { pool.give_back(std::move(batch)); }
    batch_pool& pool;
    std::unique_ptr<force_batch> batch;
  };

  void commit(std::unique_ptr<force_batch> batch) {
    auto lent = std::make_shared<lent_batch>(pool_, std::move(batch));
    add_to_files(*lent->batch, lent);
  }

  void add_to_files(force_batch& batch, const std::shared_ptr<lent_batch>& lent) {
    if (batch.used_earlier_values) {
      write_batch(batch, values_, model_);
    }
    // An element met for the first time gets its files now; when they
    // cannot be created, the batch is written again up to that row.
    batch_stop stop;
    stop.before_row = find_element_files(batch, stop.failure);
    if (!stop.failure.empty()) {
      write_batch(batch, values_, model_, stop);
      find_element_files(batch, stop.failure);
    }
    values_ = batch.last_values;
    bool failed = !batch.failure.empty();
    for (const force_batch::title_echo& title : batch.titles) {
      if (!failed || title.before_pair <= batch.pairs_written) state_.console.text() += title.text;
    }
    state_.console.written();
    append(output_slot::beam_summary, batch.summary, lent);
    const output_slot curves[] = {output_slot::bm1, output_slot::bm2, output_slot::shear1,
                                  output_slot::shear2};
    for (std::size_t i = 0; i < batch.curves.size(); ++i) append(curves[i], batch.curves[i], lent);
    state_.census.files.gather(batch.element_text, element_lines_);
    for (const force_batch::envelope_hit& hit : batch.hits) {
      state_.node.raise_envelopes(hit.row, hit.bm1_magnitude, hit.shear1_magnitude);
    }
    if (failed) throw run_failure{batch.failure};
  }

  // Where each element line of `batch` goes, into element_lines_; returns
  // the row whose element files could not be created, with `failure` set,
  // or the number of rows.
  std::size_t find_element_files(const force_batch& batch, std::string& failure) {
    element_lines_.clear();
    for (const force_batch::element_piece& piece : batch.element_pieces) {
      std::uint32_t& files = files_by_definition_[piece.definition];
      if (files == element_files::no_files) {
        files = state_.census.files.files_of(piece.id, failure);
        if (files == element_files::no_files) return element_lines_.size();
      }
      element_lines_.push_back({files, piece.end, piece.length});
    }
    return element_lines_.size();
  }

  void append(output_slot slot, const std::string& text, const std::shared_ptr<lent_batch>& lent) {
    // The write only holds the batch: it is let go when the write is done.
    state_.files.output(slot).append_borrowed(text, [lent] {});
  }

  run_state& state_;
  force_line values_;  // those after the last batch added to the files
  const force_model model_;
  out_file title_echoes_;
  const std::size_t most_in_flight_;
  batch_pool pool_;
  std::unique_ptr<force_batch> batch_;
  batch_workers workers_;
  std::thread committer_;
  std::atomic<bool> committer_failed_ = false;
  std::exception_ptr failure_;  // set by the committing thread
  // Used by whichever thread adds batches to the files.
  std::vector<std::uint32_t> files_by_definition_;
  std::vector<element_files::line> element_lines_;
};

}  // namespace

void force_pass(run_state& state) {
  force_pipeline pipeline(state);
  try {
    section_scan(
        state.files.listing, pipeline.title_echoes(), forces_title, [&] { pipeline.read_rows(); },
        rewind_at_end::no);
  } catch (...) {
    pipeline.abandon();
    throw;
  }
  pipeline.finish();
}

}  // namespace quorlan

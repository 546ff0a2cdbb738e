#include "forces/force_pass.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

#include "concurrency/object_pool.h"
#include "concurrency/ordered_work.h"
#include "forces/force_batch.h"
#include "listing/section_scan.h"

namespace quorlan {

namespace {

// Large enough that handing a batch over costs little, small enough that
// the batches in flight stay a few megabytes.
constexpr std::size_t batch_row_bytes = std::size_t{256} << 10;
// Each batch in flight holds about six times its rows in results; more
// than this only hold memory, since the batches are added to the files one
// at a time.
constexpr std::size_t most_batches_in_flight = 8;

// The scan copies rows into batches; workers write them; the scanning
// thread adds them to the files in listing order between reads, when their
// turn comes, so that the files' buffers stay on one thread.
class force_pipeline {
 public:
  force_pipeline(const force_pass_io& io, const element_table& elements, grid_table& node,
                 executor& jobs)
      : io_(io),
        node_(node),
        values_(io.force),
        model_(elements, node),
        pool_(std::min(2 * jobs.threads(), most_batches_in_flight)),
        files_by_definition_(elements.size(), element_files::no_files),
        writes_(jobs) {}

  // Titles are echoed when their batch reaches the files, so that a run
  // that stops shows only the titles met before the row that stopped it.
  void echo(std::string_view title_line) { transcript::word_title_met(echoed_titles_, title_line); }

  // Says whether the section had a row.
  bool read_rows() {
    take_titles();
    bool any = false;
    std::string_view line;
    for (std::uint64_t offset = io_.listing.offset(); read_data_line(io_.listing, line);
         offset = io_.listing.offset()) {
      any = true;
      force_batch& batch = current();
      force_batch::row_pair pair{};
      pair.a_offset = offset;
      pair.a_begin = batch.text.size();
      batch.text.append(line);
      pair.a_end = pair.b_begin = pair.b_end = batch.text.size();
      pair.b_offset = io_.listing.offset();
      bool has_end_b = read_data_line(io_.listing, line);
      if (has_end_b) {
        batch.text.append(line);
        pair.b_end = batch.text.size();
      }
      batch.pairs.push_back(pair);
      if (batch.text.size() >= batch_row_bytes) hand_in();
      if (!has_end_b) break;
    }
    return any;
  }

  // The number of force lines written.
  std::uint64_t finish() {
    take_titles();
    if (batch_ != nullptr) hand_in();
    while (!written_.empty()) commit_oldest();
    io_.writer.wait_idle();
    io_.force = values_;
    return force_lines_;
  }

  // After the scan failed: what was handed in still reaches the files
  // (unless a batch failed first), and a failure among it comes first in
  // the listing. Then every write that borrows a batch is waited for, so
  // that every batch is back in the pool before the pool goes.
  void abandon() {
    std::exception_ptr failure;
    try {
      while (!written_.empty() && !failed_) commit_oldest();
    } catch (...) {
      failure = std::current_exception();
    }
    while (!written_.empty()) drop_oldest();
    io_.writer.wait_idle();
    if (failure) std::rethrow_exception(failure);
  }

 private:
  force_batch& current() {
    if (batch_ == nullptr) {
      batch_ = next_batch();
      batch_->clear_rows();
    }
    return *batch_;
  }

  // A batch from the pool; while none is left, the written batches are
  // added to the files, which lets their batches go once written out.
  std::unique_ptr<force_batch> next_batch() {
    for (;;) {
      commit_written();
      if (std::unique_ptr<force_batch> batch = pool_.try_take()) return batch;
      if (written_.empty()) return pool_.take();
      commit_oldest();
    }
  }

  void take_titles() {
    if (echoed_titles_.empty()) return;
    current().titles.push_back({current().pairs.size(), std::move(echoed_titles_)});
    echoed_titles_.clear();
  }

  // Each batch handed in is written on a worker, then added to the files
  // by this thread, in order.
  void hand_in() {
    force_batch* batch = batch_.get();
    writes_.post([this, batch] {
      // Guessed starting values; a batch whose rows all carry every
      // field does not depend on them.
      write_batch(*batch, force_line{}, model_);
    });
    written_.push_back(std::move(batch_));
    commit_written();
  }

  // Adds every batch to the files whose turn has come and that is written.
  void commit_written() {
    while (!written_.empty() && writes_.oldest_done()) commit_oldest();
  }

  // Nothing after a failure reaches the files: a batch that failed ends the run.
  void commit_oldest() {
    failed_ = true;
    auto lent = std::make_shared<lent_batch>(pool_, take_front());
    writes_.take_oldest();
    add_to_files(*lent->batch, lent);
    failed_ = false;
  }

  void drop_oldest() {
    std::unique_ptr<force_batch> batch = take_front();
    try {
      writes_.take_oldest();
    } catch (...) {
      // Dropped: the failure met first is the one told.
    }
    pool_.give_back(std::move(batch));
  }

  std::unique_ptr<force_batch> take_front() {
    std::unique_ptr<force_batch> batch = std::move(written_.front());
    written_.pop_front();
    return batch;
  }

  // A batch whose text the writer writes without a copy: it goes back to
  // the pool when the last write that holds it is done.
  struct lent_batch {
    lent_batch(object_pool<force_batch>& to, std::unique_ptr<force_batch> lent)
        : pool(to), batch(std::move(lent)) {}
    ~lent_batch() { pool.give_back(std::move(batch)); }
    object_pool<force_batch>& pool;
    std::unique_ptr<force_batch> batch;
  };

  void add_to_files(force_batch& batch, const std::shared_ptr<lent_batch>& lent) {
    if (batch.used_earlier_values) write_batch(batch, values_, model_);
    find_element_files(batch);
    values_ = batch.last_values;
    for (const force_batch::titles_to_print& title : batch.titles) {
      if (!batch.failure || title.before_pair <= batch.pairs_written) {
        io_.console.shown_later(title.text);
      }
    }
    append(output_slot::beam_summary, batch.summary, lent);
    for (std::size_t i = 0; i < curve_outputs.size(); ++i) {
      append(curve_outputs[i], batch.curves[i], lent);
    }
    io_.element_outputs.gather(batch.element_text, element_lines_);
    for (const force_batch::envelope_hit& hit : batch.hits) {
      node_.raise_envelopes(hit.row, hit.bm1_magnitude, hit.shear1_magnitude);
    }
    force_lines_ += batch.hits.size();  // a line each in the summary
    if (io_.rows_sink != nullptr) io_.rows_sink->take(committed_rows(batch));
    if (batch.failure) throw *batch.failure;
  }

  // Where each element line of `batch` goes, into element_lines_. An
  // element met for the first time gets its files now; when they cannot be
  // created, the batch is cut before that row.
  void find_element_files(force_batch& batch) {
    element_lines_.clear();
    for (std::size_t row = 0; row < batch.rows.size(); ++row) {
      const force_batch::written_row& written = batch.rows[row];
      std::uint32_t& files = files_by_definition_[written.definition];
      if (files == element_files::no_files) {
        try {
          files = io_.element_outputs.files_of(written.id);
        } catch (run_failure& failure) {
          batch.cut_before(row, std::move(failure));
          return;
        }
      }
      element_lines_.push_back({files, written.end, written.length});
    }
  }

  void append(output_slot slot, const std::string& text, const std::shared_ptr<lent_batch>& lent) {
    // The write only holds the batch: it is let go when the write is done.
    io_.outputs[index_of(slot)].append_borrowed(text, [lent] {});
  }

  const force_pass_io& io_;
  grid_table& node_;
  force_line values_;  // those after the last batch added to the files
  std::uint64_t force_lines_ = 0;
  const force_model model_;
  std::string echoed_titles_;  // met since the last rows
  object_pool<force_batch> pool_;
  std::unique_ptr<force_batch> batch_;
  std::deque<std::unique_ptr<force_batch>> written_;  // handed in, oldest first
  bool failed_ = false;  // a batch failed to be written or added to the files
  std::vector<std::uint32_t> files_by_definition_;
  std::vector<element_files::line> element_lines_;
  ordered_work writes_;  // last: it goes first, with the work that uses the batches
};

}  // namespace

force_pass_result force_pass(const force_pass_io& io, const element_table& elements,
                             grid_table& node, executor& jobs) {
  force_pipeline pipeline(io, elements, node, jobs);
  force_pass_result result;
  try {
    result.sections = section_scan(
        io.listing, forces_title, [&](std::string_view line) { pipeline.echo(line); },
        [&] { return pipeline.read_rows(); }, rewind_at_end::no);
    result.force_lines = pipeline.finish();
  } catch (...) {
    // The last batch handed in may have found an earlier one failed.
    pipeline.abandon();
    throw;
  }
  return result;
}

}  // namespace quorlan

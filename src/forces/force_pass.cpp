#include "forces/force_pass.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "concurrency/object_pool.h"
#include "forces/force_batch.h"
#include "listing/section_scan.h"

namespace quorlan {

namespace {

// Large enough that handing a batch over costs little, small enough that
// the batches in flight stay a few megabytes.
constexpr std::size_t batch_row_bytes = std::size_t{256} << 10;
// Each batch in flight holds about six times its rows in results.
constexpr std::size_t most_batches_in_flight = 12;

// The scan copies rows into batches; workers write them; the batches are
// then added to the files in listing order, on a lane of their own, so that
// the scan only reads. A batch's commit is posted only once it and every
// batch before it are written, so no commit waits for a worker.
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
        committer_(jobs.make_lane("quorlan-commit")) {}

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
    drain();
    io_.force = values_;
    return force_lines_;
  }

  // After the scan failed: what was handed in still reaches the files, and
  // a failure among it comes first in the listing.
  void abandon() { drain(); }

 private:
  force_batch& current() {
    if (batch_ == nullptr) {
      batch_ = pool_.take();
      batch_->clear_rows();
    }
    return *batch_;
  }

  void take_titles() {
    if (echoed_titles_.empty()) return;
    current().titles.push_back({current().pairs.size(), std::move(echoed_titles_)});
    echoed_titles_.clear();
  }

  // Each batch handed in is written on a worker, then added to the files
  // by one commit, in order.
  void hand_in() {
    auto lent = std::make_shared<lent_batch>(pool_, std::move(batch_));
    committer_.post_after(
        [this, lent] {
          // Guessed starting values; a batch whose rows all carry every
          // field does not depend on them.
          write_batch(*lent->batch, force_line{}, model_);
        },
        [this, lent] {
          // Nothing after a failure reaches the files.
          if (!committer_.failed()) add_to_files(*lent->batch, lent);
        });
    // A batch that failed ends the run; the scan need not go on.
    if (committer_.failed()) committer_.wait();
  }

  // Waits for every commit, then for the writes that borrow the batches, so
  // that every batch is back in the pool before the pool goes.
  void drain() {
    std::exception_ptr failure;
    try {
      committer_.wait();
    } catch (...) {
      failure = std::current_exception();
    }
    io_.writer.wait_idle();
    if (failure) std::rethrow_exception(failure);
  }

  // A batch whose text the writer writes without a copy: it goes back to
  // the pool when the last job or write that holds it is done.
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
  // Used by whichever thread adds batches to the files.
  std::vector<std::uint32_t> files_by_definition_;
  std::vector<element_files::line> element_lines_;
  lane& committer_;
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

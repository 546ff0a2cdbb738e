#include "forces/force_pass.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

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

// The scan copies rows into batches; workers write them; the batches are
// then added to the files in listing order.
class force_pipeline {
 public:
  explicit force_pipeline(run_state& state)
      : state_(state),
        values_(state.force),
        model_(state.elements, state.node),
        workers_(worker_threads(),
                 [this](force_batch& batch) {
                   // Guessed starting values; a batch whose rows all carry
                   // every field does not depend on them.
                   write_batch(batch, force_line{}, model_);
                 }),
        most_in_flight_(std::min<std::size_t>(2 * worker_threads() + 2, most_batches_in_flight)) {
    title_echoes_.set_flush_size(std::numeric_limits<std::size_t>::max());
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
    while (std::unique_ptr<force_batch> batch = workers_.take_oldest())
      add_and_keep(std::move(batch));
    state_.force = values_;
  }

 private:
  // Batches are used again, so their buffers are allocated once: freeing
  // them on this thread after workers filled them would spread the heap.
  force_batch& current() {
    if (batch_ == nullptr) {
      if (spare_.empty()) {
        batch_ = std::make_unique<force_batch>();
      } else {
        batch_ = std::move(spare_.back());
        spare_.pop_back();
        batch_->clear_rows();
      }
    }
    return *batch_;
  }

  void add_and_keep(std::unique_ptr<force_batch> batch) {
    add_to_files(*batch);
    spare_.push_back(std::move(batch));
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
    while (workers_.in_flight() > most_in_flight_) add_and_keep(workers_.take_oldest());
  }

  void add_to_files(force_batch& batch) {
    if (batch.used_earlier_values) {
      write_batch(batch, values_, model_);
    }
    values_ = batch.last_values;
    bool failed = !batch.failure.empty();
    for (const force_batch::title_echo& title : batch.titles) {
      if (!failed || title.before_pair <= batch.pairs_written) state_.console.text() += title.text;
    }
    state_.console.written();
    append(output_slot::beam_summary, batch.summary);
    const output_slot curves[] = {output_slot::bm1, output_slot::bm2, output_slot::shear1,
                                  output_slot::shear2};
    for (std::size_t i = 0; i < batch.curves.size(); ++i) append(curves[i], batch.curves[i]);
    std::string_view element_text = batch.element_text;
    for (const force_batch::element_piece& piece : batch.element_pieces) {
      state_.census.files.append(piece.id, piece.end,
                                 element_text.substr(piece.begin, piece.end_offset - piece.begin));
    }
    for (const force_batch::envelope_hit& hit : batch.hits) {
      state_.node.raise_envelopes(hit.row, hit.bm1_magnitude, hit.shear1_magnitude);
    }
    if (failed) throw run_failure{batch.failure};
  }

  void append(output_slot slot, const std::string& text) {
    out_file& out = state_.files.output(slot);
    out.text() += text;
    out.written();
  }

  run_state& state_;
  force_line values_;  // those after the last batch added to the files
  const force_model model_;
  out_file title_echoes_;
  std::unique_ptr<force_batch> batch_;
  std::vector<std::unique_ptr<force_batch>> spare_;
  batch_workers workers_;
  std::size_t most_in_flight_;
};

}  // namespace

void force_pass(run_state& state) {
  force_pipeline pipeline(state);
  section_scan(
      state.files.listing, pipeline.title_echoes(), forces_title, [&] { pipeline.read_rows(); },
      rewind_at_end::no);
  pipeline.finish();
}

}  // namespace quorlan

#include "diagrams/draw/page_pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "concurrency/run_each.h"
#include "diagrams/compute/faulted_room.h"

namespace quorlan {

namespace {

// The bytes each job copies: enough to be worth a job of its own.
constexpr std::size_t copied_part = std::size_t{1} << 17;

}  // namespace

page_pieces::page_pieces() = default;
page_pieces::~page_pieces() = default;

std::string& page_pieces::add(std::string_view text) {
  return pieces_.emplace_back(piece{std::string(text), nullptr}).text;
}

void page_pieces::take(std::string&& text) { pieces_.push_back({std::move(text), nullptr}); }

page_pieces& page_pieces::add_pieces() {
  return *pieces_.emplace_back(piece{{}, std::make_unique<page_pieces>()}).inner;
}

std::size_t page_pieces::bytes() const {
  std::size_t total = 0;
  for (const piece& each : pieces_) total += each.inner ? each.inner->bytes() : each.text.size();
  return total;
}

void page_pieces::collect(std::vector<std::string_view>& texts) const {
  for (const piece& each : pieces_) {
    if (each.inner) {
      each.inner->collect(texts);
    } else if (!each.text.empty()) {
      texts.push_back(each.text);
    }
  }
}

std::string page_pieces::joined(std::string room, executor* jobs) const {
  std::vector<std::string_view> texts;
  collect(texts);
  std::vector<std::size_t> starts(texts.size() + 1, 0);
  for (std::size_t i = 0; i < texts.size(); ++i) starts[i + 1] = starts[i] + texts[i].size();
  std::size_t total = starts.back();
  // Every byte is written below: room that is long enough is only cut.
  // New memory has its pages made side by side first.
  std::string page = std::move(room);
  if (page.capacity() < total) {
    page = std::string();
    page.reserve(total);
    fault_in(jobs, page.data(), page.capacity());
  }
  page.resize(total);
  std::size_t parts = jobs == nullptr ? 1 : (total + copied_part - 1) / copied_part;
  run_each(jobs, parts, [&](std::size_t part) {
    std::size_t from = jobs == nullptr ? 0 : part * copied_part;
    std::size_t to = jobs == nullptr ? total : std::min(total, from + copied_part);
    // The last text that starts at or before `from`, and those after it.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), from) -
                                             starts.begin()) -
                    1;
    for (; i < texts.size() && starts[i] < to; ++i) {
      std::size_t begin = std::max(from, starts[i]);
      std::size_t end = std::min(to, starts[i + 1]);
      std::memcpy(page.data() + begin, texts[i].data() + (begin - starts[i]), end - begin);
    }
  });
  return page;
}

}  // namespace quorlan

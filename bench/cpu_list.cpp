/*
 * Turns text such as "0-3,8" into sorted processor numbers. A view of the text is consumed from
 * the front, number by number, while the whole text is kept for error messages. The affinity check
 * comes last, on the finished set.
 */
#include "cpu_list.h"

#include <sched.h>

#include <charconv>
#include <set>
#include <stdexcept>
#include <string>

namespace quorlan::bench {

namespace {

[[noreturn]] void bad_list(std::string_view list, const std::string& why) {
  throw std::invalid_argument("bad processor list '" + std::string(list) + "': " + why);
}

// The processor number at the start of `text`, which it steps over.
int take_number(std::string_view& text, std::string_view list) {
  int cpu = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cpu);
  // from_chars accepts a minus sign, hence the test below zero. The upper bound keeps each number
  // within cpu_set_t for CPU_ISSET and limits how far a range can loop.
  if (error != std::errc() || cpu < 0 || cpu >= CPU_SETSIZE)
    bad_list(list, "expected a processor number");
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return cpu;
}

void check_allowed(const std::set<int>& cpus, std::string_view list) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) bad_list(list, "no affinity");
  for (int cpu : cpus) {
    if (!CPU_ISSET(cpu, &allowed)) {
      bad_list(list, "this process may not run on processor " + std::to_string(cpu));
    }
  }
}

}  // namespace

std::vector<int> parse_cpu_list(std::string_view list) {
  std::set<int> cpus;
  std::string_view rest = list;
  for (;;) {
    int first = take_number(rest, list);
    int last = first;
    if (rest.starts_with('-')) {
      rest.remove_prefix(1);
      last = take_number(rest, list);
      if (last < first) bad_list(list, "a range runs backwards");
    }
    // The set sorts and drops repeats: "2-4,3,0" gives 0, 2, 3, 4.
    for (int cpu = first; cpu <= last; ++cpu) cpus.insert(cpu);
    if (!rest.starts_with(',')) break;
    // A number must follow the comma, so "1," throws.
    rest.remove_prefix(1);
  }
  if (!rest.empty()) bad_list(list, "unexpected '" + std::string(rest) + "'");
  check_allowed(cpus, list);
  return {cpus.begin(), cpus.end()};
}

}  // namespace quorlan::bench

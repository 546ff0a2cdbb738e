#include "run_failure.h"

#include "text/format.h"

namespace quorlan {

run_failure cannot_open(std::string file) {
  return {run_failure::kind::cannot_open, std::move(file)};
}

run_failure cannot_read(std::string file) {
  return {run_failure::kind::cannot_read, std::move(file)};
}

run_failure cannot_write(std::string file) {
  return {run_failure::kind::cannot_write, std::move(file)};
}

run_failure element_not_found(std::int32_t id) {
  return {run_failure::kind::element_not_found, {}, id};
}

run_failure grid_not_found(std::int32_t id) { return {run_failure::kind::grid_not_found, {}, id}; }

std::string console_message(const run_failure& failure) {
  std::string text;
  switch (failure.what) {
    case run_failure::kind::cannot_open:
      print(text, " Failed to open file: %s \n", {failure.file});
      break;
    case run_failure::kind::cannot_read:
      print(text, " Failed to read file: %s \n", {failure.file});
      break;
    case run_failure::kind::cannot_write:
      print(text, " Failed to write file: %s \n", {failure.file});
      break;
    case run_failure::kind::element_not_found:
      print(text, "\n Error: element %ld not found \n", {failure.id});
      break;
    case run_failure::kind::grid_not_found:
      print(text, "\n Error: grid %ld not found \n", {failure.id});
      break;
  }
  return text;
}

}  // namespace quorlan

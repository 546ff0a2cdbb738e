#include "diagrams/kept_to_exit.h"

#include <vector>

namespace quorlan {

namespace {

bool keeping = false;

// Never destroyed: destroying it at exit would free all that it keeps.
std::vector<std::shared_ptr<const void>>& kept() {
  static auto* objects = new std::vector<std::shared_ptr<const void>>;
  return *objects;
}

}  // namespace

void keep_to_exit() { keeping = true; }

bool keeping_to_exit() { return keeping; }

void keep_until_exit(std::shared_ptr<const void> object) { kept().push_back(std::move(object)); }

}  // namespace quorlan

// Which file a name or descriptor leads to, so that two names of one file
// are told from two files (an output that is the listing, a page and a
// table sent to one stream).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace quorlan {

struct file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;

  static file_identity of(const struct stat& info) { return {info.st_dev, info.st_ino, true}; }

  // Whether `info` describes this file.
  bool is(const struct stat& info) const {
    return known && info.st_dev == device && info.st_ino == inode;
  }
};

}  // namespace quorlan

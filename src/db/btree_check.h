// The index file's invariant checker: walks a whole file and reports every
// breach of the numbered invariants listed in btree_format.h. Tests run it
// after randomized sequences; the database check tool runs it on a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/btree.h"
#include "platform/os/os.h"

namespace db {

struct CheckReport {
  std::vector<std::string> problems;  // one line each, "invariant N: ..."
  std::uint32_t entries = 0;          // leaf entries found
  std::uint32_t nodes = 0;            // blocks in the tree
  std::uint32_t free_blocks = 0;      // blocks on the free list
  bool ok() const { return problems.empty(); }
  std::string text() const;  // the problems, one per line
};

// Checks the file a cursor is open on, through the pool and with the header
// words of the open file record (the file's own header may be stale). Uses the
// cursor's comparison (free-space keys always compare plainly).
CheckReport cbt_check(CbtCursor* cursor);

// Checks a closed index file read directly from disk, header block included,
// with the ordinary comparison (free-space keys plainly).
CheckReport cbt_check_file(const std::string& path, FileSystem& files = platform::os().files());

}  // namespace db

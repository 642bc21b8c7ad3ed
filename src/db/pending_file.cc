// A database file's changes held in memory until their transaction commits.
#include "db/pending_file.h"

#include <algorithm>
#include <cstring>

namespace db {

// Both lengths start out equal and part only when a write grows the file. A failed size call
// leaves length_known_ false, so the next caller asks the file again.
bool PendingFile::know_length() {
  if (length_known_) return true;
  const auto size = file_->size();
  if (!passed(size)) return false;
  stored_length_ = length_ = *size;
  length_known_ = true;
  return true;
}

std::int64_t PendingFile::length() {
  return know_length() ? static_cast<std::int64_t>(length_) : -1;
}

std::int64_t PendingFile::stored_length() {
  return know_length() ? static_cast<std::int64_t>(stored_length_) : -1;
}

// Chunk c must not start past stored_length_, or the subtraction for n wraps around. With 10000
// stored bytes, chunk 1 starts at 8192, so 1808 bytes are read and the other 6384 become zeros.
const std::uint8_t* PendingFile::stored_chunk(std::uint64_t c) {
  if (c < chunks_.size() && chunks_[c]) return chunks_[c].get();
  const std::uint64_t start = c * kChunk;
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, stored_length_ - start));
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
  if (!passed(file_->read_at(start, std::span<std::uint8_t>(bytes.get(), n)))) return nullptr;
  std::fill(bytes.get() + n, bytes.get() + kChunk, std::uint8_t{0});
  // The slot is filled only after a good read, so a chunk that failed stays null and is read again
  // at the next call.
  if (chunks_.size() <= c) chunks_.resize(c + 1);
  chunks_[c] = std::move(bytes);
  return chunks_[c].get();
}

bool PendingFile::read_stored(std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::uint64_t end = offset + out.size();
  std::size_t from_file = 0;
  if (offset < stored_length_) {
    // With 1000 stored bytes, a read of 200 at 900 takes 100 bytes from chunk 0 and gets 100
    // zeros.
    from_file = static_cast<std::size_t>(std::min(end, stored_length_) - offset);
    const std::uint64_t stored_end = offset + from_file;
    for (std::uint64_t at = offset; at < stored_end;) {
      const std::uint64_t c = at / kChunk;
      const std::uint64_t run_end = std::min((c + 1) * kChunk, stored_end);
      const std::uint8_t* chunk = stored_chunk(c);
      if (chunk == nullptr) return false;
      std::memcpy(out.data() + (at - offset), chunk + (at - c * kChunk), run_end - at);
      at = run_end;
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(from_file), out.end(), std::uint8_t{0});
  return true;
}

bool PendingFile::read_unheld(std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::uint64_t end = std::min(offset + out.size(), stored_length_);
  // Looks for the first chunk that is not kept. One missing chunk is enough to read the whole
  // range from the file at once; only when none is missing does read_stored copy from memory.
  for (std::uint64_t c = offset / kChunk; c * kChunk < end; ++c) {
    if (c < chunks_.size() && chunks_[c]) continue;
    // Not all read yet: the file answers, without keeping what it read.
    std::size_t from_file = 0;
    // The range may start between the stored end and the tail, such as at 1010 with 1000 bytes
    // stored and the tail at 1024; then there is nothing to read, only zeros to give.
    if (offset < stored_length_) {
      from_file = static_cast<std::size_t>(end - offset);
      if (!passed(file_->read_at(offset, out.first(from_file)))) return false;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(from_file), out.end(), std::uint8_t{0});
    return true;
  }
  return read_stored(offset, out);
}

// The page must lie before the tail. It is entered in pages_ and changed_pages_ together, and only
// once its chunk is there, so a failed read leaves it unchanged in both. Page 37, for example, is
// copied from chunk 2 at byte 5 * 512 = 2560.
bool PendingFile::hold(std::uint64_t page) {
  if (held(page)) return true;
  if (pages_.size() <= page) pages_.resize(page + 1);
  // The page's bytes now; the bytes it holds on the disk, which the journal
  // takes at the commit, stay in its stored chunk. Held pages lie before
  // the tail, so within the stored chunks.
  const std::uint8_t* stored = stored_chunk(page / kChunkPages);
  if (stored == nullptr) return false;
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kPage);
  std::memcpy(bytes.get(), stored + (page % kChunkPages) * kPage, kPage);
  pages_[page] = std::move(bytes);
  changed_pages_.push_back(page);
  return true;
}

bool PendingFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Without changes the file answers itself (a read past its end fails).
  if (!changed()) return passed(file_->read_at(offset, out));
  // Compared by subtraction, so that a huge offset plus size cannot overflow; the first test keeps
  // length_ - offset from wrapping. Changes exist here, so write has already learned the length.
  if (offset > length_ || out.size() > length_ - offset) {
    error_ = 0;
    return false;
  }
  const std::uint64_t end = offset + out.size();
  const std::uint64_t tail = tail_start();
  // A read may cross into the tail: with 1000 stored bytes the tail starts at 1024, and a read of
  // 100 at 1000 takes 24 bytes from the pages and 76 from tail_.
  if (offset < tail) {
    const std::size_t paged = static_cast<std::size_t>(std::min(end, tail) - offset);
    if (!read_paged(offset, out.first(paged))) return false;
  }
  if (end > tail) {
    const std::uint64_t from = std::max(offset, tail);
    std::memcpy(out.data() + (from - offset), tail_.data() + (from - tail), end - from);
  }
  return true;
}

// Held pages are copied one at a time, while neighbouring pages not held are gathered into one
// call of read_unheld.
bool PendingFile::read_paged(std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::uint64_t end = offset + out.size();
  std::uint64_t at = offset;
  while (at < end) {
    const std::uint64_t page = at / kPage;
    std::uint64_t run_end = std::min((page + 1) * kPage, end);
    std::uint8_t* to = out.data() + (at - offset);
    if (held(page)) {
      std::memcpy(to, pages_[page].get() + (at - page * kPage), run_end - at);
    } else {
      // The pages up to the next held one come from the file in one read.
      while (run_end < end && !held(run_end / kPage)) run_end = std::min(run_end + kPage, end);
      if (!read_unheld(at, std::span<std::uint8_t>(to, run_end - at))) return false;
    }
    at = run_end;
  }
  return true;
}

bool PendingFile::write(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (data.empty()) return true;
  if (!know_length()) return false;
  const std::uint64_t end = offset + data.size();
  if (end <= length_) {
    // Equal bytes change nothing. A write wholly inside one page not held
    // yet reads that page once, for the comparison and to hold it.
    const std::uint64_t page = offset / kPage;
    // The tail starts on a page boundary, so a write that begins before it and stays in one page
    // lies wholly before it. The page is held first and compared afterwards, which saves a second
    // look at the stored bytes.
    if (offset < tail_start() && !held(page) && (end - 1) / kPage == page) {
      if (!hold(page)) return false;
      std::uint8_t* bytes = pages_[page].get() + (offset - page * kPage);
      if (std::equal(data.begin(), data.end(), bytes)) {
        // hold has just appended this page, so the last entry of changed_pages_ is the one to take
        // back; the page was not held before and loses no earlier change.
        pages_[page].reset();
        changed_pages_.pop_back();
        // Without changes nothing read of the file is kept.
        if (!changed()) chunks_.clear();
        return true;
      }
      std::memcpy(bytes, data.data(), data.size());
      return true;
    }
    // Left for this comparison are writes to a page already held, over several pages or into the
    // tail.
    if (equals_current(offset, data)) return true;
  }
  const std::uint64_t tail = tail_start();
  if (offset < tail) {
    const std::size_t paged = static_cast<std::size_t>(std::min(end, tail) - offset);
    if (!write_paged(offset, data.first(paged))) return false;
  }
  if (end > tail) {
    const std::uint64_t from = std::max(offset, tail);
    // The resize fills any gap with zeros. With 1000 stored bytes, a write of 100 at 2000 makes
    // tail_ 1076 bytes long and puts the data at 976.
    if (tail_.size() < end - tail) tail_.resize(end - tail);
    std::memcpy(tail_.data() + (from - tail), data.data() + (from - offset), end - from);
  }
  // Raised only after the bytes are in place, so a write that fails in write_paged leaves the
  // length as it was.
  length_ = std::max(length_, end);
  return true;
}

// Compares page by page, since held pages, stored chunks and the tail lie in separate memory, and
// stops at the first difference. Nothing is marked as changed here.
bool PendingFile::equals_current(std::uint64_t offset, std::span<const std::uint8_t> data) {
  const std::uint64_t end = offset + data.size();
  const std::uint64_t tail = tail_start();
  bool equal = true;
  for (std::uint64_t at = offset; at < end && equal;) {
    const std::uint8_t* from = data.data() + (at - offset);
    if (at >= tail) {
      equal = std::equal(from, from + (end - at), tail_.data() + (at - tail));
      break;
    }
    const std::uint64_t page = at / kPage;
    const std::uint64_t run_end = std::min({(page + 1) * kPage, end, tail});
    const std::size_t n = static_cast<std::size_t>(run_end - at);
    if (held(page)) {
      equal = std::equal(from, from + n, pages_[page].get() + (at - page * kPage));
    } else {
      // The stored chunk is kept: the pages are held next unless all is
      // equal. A chunk that cannot be read leaves the write to tell.
      const std::uint8_t* chunk = stored_chunk(at / kChunk);
      equal = chunk != nullptr && std::equal(from, from + n, chunk + at % kChunk);
    }
    at = run_end;
  }
  // Without changes nothing read of the file is kept.
  if (equal && !changed()) chunks_.clear();
  return equal;
}

// Each page is held before it is written to, so the bytes around a partial write keep their
// current values. On false, the pages before the failing one already have their new bytes.
bool PendingFile::write_paged(std::uint64_t offset, std::span<const std::uint8_t> data) {
  const std::uint64_t end = offset + data.size();
  std::uint64_t at = offset;
  while (at < end) {
    const std::uint64_t page = at / kPage;
    const std::uint64_t page_end = std::min((page + 1) * kPage, end);
    if (!hold(page)) return false;
    std::memcpy(pages_[page].get() + (at - page * kPage), data.data() + (at - offset),
                page_end - at);
    at = page_end;
  }
  return true;
}

namespace {

// Calls fn(first page, page count) for each run of consecutive pages.
template <typename Fn>
bool for_each_run(std::vector<std::uint64_t>& pages, Fn fn) {
  // Sorts the caller's vector in place, so changed_pages_ loses its order of change. Runs rely on
  // there being no duplicates, which hold ensures: pages 7, 3, 4, 5 give fn(3, 3) and fn(7, 1).
  std::sort(pages.begin(), pages.end());
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i + 1;
    while (j < pages.size() && pages[j] == pages[j - 1] + 1) ++j;
    if (!fn(pages[i], j - i)) return false;
    i = j;
  }
  return true;
}

}  // namespace

bool PendingFile::old_bytes(std::uint8_t file_number, std::vector<journal::Entry>& entries) {
  if (!know_length()) return false;
  return for_each_run(changed_pages_, [&](std::uint64_t first, std::size_t count) {
    const std::uint64_t start = first * kPage;
    if (start >= stored_length_) return true;  // new bytes: the length undoes them
    // The last page is cut at the stored end: with 1000 stored bytes, page 1 gives an entry of 488
    // bytes starting at 512, without the zeros that pad its chunk.
    const std::uint64_t end = std::min(start + count * kPage, stored_length_);
    journal::Entry entry{file_number, start, {}};
    const auto size = static_cast<std::size_t>(end - start);
    entry.bytes.reserve(size);
    for (std::size_t i = 0; i < count && i * kPage < size; ++i) {
      // Kept since the page was first held: no read.
      const std::uint64_t page = first + i;
      const std::uint8_t* chunk = stored_chunk(page / kChunkPages);
      if (chunk == nullptr) return false;
      const std::uint8_t* stored = chunk + (page % kChunkPages) * kPage;
      entry.bytes.insert(entry.bytes.end(), stored, stored + std::min(kPage, size - i * kPage));
    }
    entries.push_back(std::move(entry));
    return true;
  });
}

// Leaves all the changes in memory, whether it succeeds or not; letting them go is up to
// changes_stored or drop_changes. When a write fails, the runs before it are already in the file.
bool PendingFile::write_changes() {
  std::vector<std::uint8_t> run;
  const bool pages_written =
      for_each_run(changed_pages_, [&](std::uint64_t first, std::size_t count) {
        const std::uint64_t start = first * kPage;
        // Cut at length_, so that a page's zero padding does not lengthen the file. If 1000 stored
        // bytes grew to 1010, page 1 is written as 498 bytes.
        const std::uint64_t end = std::min(start + count * kPage, length_);
        if (end <= start) return true;
        run.resize(end - start);
        for (std::size_t i = 0; i < count; ++i) {
          const std::size_t at = i * kPage;
          if (at >= run.size()) break;
          std::memcpy(run.data() + at, pages_[first + i].get(), std::min(kPage, run.size() - at));
        }
        return passed(file_->write_at(start, run));
      });
  if (!pages_written) return false;
  // tail_start() is worked out from stored_length_, which must still be the old length here;
  // changes_stored may therefore run only after this write.
  return tail_.empty() || passed(file_->write_at(tail_start(), tail_));
}

void PendingFile::changes_stored() {
  // write learns the length before it changes anything, so an unknown length means there are no
  // changes to let go.
  if (!length_known_) return;
  // Taken over without asking the file. This also moves tail_start(), so the old tail_ has to be
  // emptied along with it, or its bytes would count from the wrong offset.
  stored_length_ = length_;
  pages_.clear();
  chunks_.clear();
  changed_pages_.clear();
  tail_.clear();
  // clear alone would keep the memory of a large growth, or of a reservation by expect_growth.
  tail_.shrink_to_fit();
}

// Needs nothing from the file, so it cannot fail. Afterwards changed() is false and read goes
// straight to the file; error_ keeps the last failure.
void PendingFile::drop_changes() {
  // The length is asked again, as the file has it.
  length_known_ = false;
  pages_.clear();
  chunks_.clear();
  changed_pages_.clear();
  tail_.clear();
  tail_.shrink_to_fit();
}

}  // namespace db

// The changes of one database file that its transaction has not yet put into
// it: whole pages held in memory over the file as it is on the disk. Reads
// see the file with the changes; the file itself stays as it was until the
// transaction writes the changes in (write_changes), after the journal of
// their old bytes is on the disk.
//
// The pages that lie wholly past the file's stored end (the pages a file
// grows by) are kept in one run, the tail, which is written with one write;
// they need no old bytes in the journal, as the file's old length undoes
// them.
//
// Invariants: stored_length() is the file's length on the disk, length() its
// length with the changes (never less); both are known before the first
// change; a page before the tail is held exactly when a change touched it,
// and then holds the file's bytes with every change made to them (zeros
// beyond the stored length where nothing was written), while the stored
// chunk it lies in keeps the bytes it holds on the disk; the tail starts at
// the first page boundary at or past the stored length and holds every byte
// from there to length() (zeros where nothing was written). A write of
// bytes equal to those there changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "db/journal_format.h"
#include "platform/os/file_system.h"

namespace db {

class PendingFile {
 public:
  static constexpr std::size_t kPage = 512;

  explicit PendingFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}

  bool read(std::uint64_t offset, std::span<std::uint8_t> out);
  bool write(std::uint64_t offset, std::span<const std::uint8_t> data);
  // The lengths, -1 when the file's length cannot be told. They are asked
  // of the file the first time they are needed: a file only read never
  // needs them.
  std::int64_t length();
  std::int64_t stored_length();
  // Makes room for the file to grow by `bytes` without moving what it
  // grew by before (a caller that knows how much it will write).
  void expect_growth(std::uint64_t bytes) { tail_.reserve(static_cast<std::size_t>(bytes)); }
  bool changed() const { return !changed_pages_.empty() || !tail_.empty(); }

  // Appends to `entries` the bytes that the changed pages hold on the disk
  // now (as far as the file reaches), one entry per run of pages, numbered
  // `file_number`: as they were read when each page was first changed, for
  // nothing but the commit writes the file. False when the length is not
  // known.
  bool old_bytes(std::uint8_t file_number, std::vector<journal::Entry>& entries);
  // Writes every changed page into the file, one write per run of pages.
  bool write_changes();
  // The changes are in the file now: the pages are let go.
  void changes_stored();
  // Every change is dropped; reads see the file on the disk again.
  void drop_changes();

  platform::File& file() { return *file_; }
  // The error number of the last failure of the file (0 for a read past
  // the end).
  int error() const { return error_; }

 private:
  bool held(std::uint64_t page) const { return page < pages_.size() && pages_[page] != nullptr; }
  // Where the tail starts: the first page boundary at or past the stored
  // length.
  std::uint64_t tail_start() const { return (stored_length_ + kPage - 1) / kPage * kPage; }
  // The paged part of a read or write, which ends before the tail.
  bool read_paged(std::uint64_t offset, std::span<std::uint8_t> out);
  bool write_paged(std::uint64_t offset, std::span<const std::uint8_t> data);
  // Whether the file holds `data` at offset with the changes (offset and
  // size within length()).
  bool equals_current(std::uint64_t offset, std::span<const std::uint8_t> data);
  // Makes the page held, filled from the file, with a copy of the bytes as
  // read beside it; false when it cannot be read.
  bool hold(std::uint64_t page);
  // Reads [offset, offset + out.size()) from the file as stored: zeros
  // beyond its end. While the file has changes the stored bytes are read a
  // chunk of kChunkPages pages at a time and kept until the changes are
  // stored or dropped, so that changes scattered over the file cost a read
  // per chunk instead of one per page and per look.
  bool read_stored(std::uint64_t offset, std::span<std::uint8_t> out);
  // read_stored for pages not held: from the kept chunks when they hold
  // all of it, else straight from the file (a walk that changes nothing
  // keeps nothing).
  bool read_unheld(std::uint64_t offset, std::span<std::uint8_t> out);
  // The stored bytes of chunk c (as far as the file reaches), read once.
  const std::uint8_t* stored_chunk(std::uint64_t c);
  // Whether the file's call succeeded; its error number is kept when not.
  template <typename T>
  bool passed(const platform::OsResult<T>& result) {
    if (result) return true;
    error_ = result.error().number;
    return false;
  }
  // Asks the file its length once; false when it cannot tell.
  bool know_length();

  std::unique_ptr<platform::File> file_;
  bool length_known_ = false;
  std::uint64_t stored_length_ = 0;
  std::uint64_t length_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;  // by page number, null when not held
  std::vector<std::uint64_t> changed_pages_;            // the held pages, in order of change
  std::vector<std::uint8_t> tail_;                      // the bytes from tail_start() on
  static constexpr std::size_t kChunkPages = 16;
  static constexpr std::size_t kChunk = kChunkPages * kPage;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;  // by chunk number, null when not read
  int error_ = 0;
};

}  // namespace db

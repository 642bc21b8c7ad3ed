// The index file engine with the system's pool (5 buffers of 512 bytes):
// inserting 100,000 entries in ascending and in random order, looking each
// one up, and walking them all with cbt_next.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "db/btree.h"

namespace {

// Times the tree through its cursor calls on one scratch file in the temporary directory. The pool
// is set up before a tree is built and shut down after its cursors are closed, and then the file
// is removed. Each entry stores its own number as its value, which lets lookups verify what they
// get; an unexpected result aborts the run instead of yielding a false timing.
constexpr int kEntries = 100000;

std::string key(int i) {
  char buffer[16];
  // Zero padding makes byte order equal numeric order: 42 becomes byte 1 and "00000042", which
  // sorts before "00000100".
  std::snprintf(buffer, sizeof buffer, "\x01%08d", i);
  return buffer;
}

std::string scratch_path() {
  return (std::filesystem::temp_directory_path() / "planifex-bench-btree.idx").string();
}

std::vector<int> order(bool random) {
  std::vector<int> numbers(kEntries);
  for (int i = 0; i < kEntries; ++i) numbers[static_cast<std::size_t>(i)] = i;
  // The fixed seed gives the same permutation on every call, so runs are comparable.
  if (random) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(42));
  return numbers;
}

// Builds the tree; returns an open cursor.
CbtCursor* build(const std::vector<int>& numbers) {
  CbtCursor* cursor = cbt_create(scratch_path(), nullptr, 512);
  for (int n : numbers) {
    if (cbt_insert(cursor, key(n), n, true) != 1) std::abort();
  }
  return cursor;
}

void insert(benchmark::State& state, bool random) {
  auto numbers = order(random);
  cbt_init(5, 512);
  for (auto _ : state) {
    // Creating the file, formatting the keys and closing the cursor all count in the measured
    // time.
    CbtCursor* cursor = build(numbers);
    cbt_close(cursor);
  }
  cbt_shutdown();
  std::filesystem::remove(scratch_path());
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_InsertAscending(benchmark::State& state) { insert(state, false); }
void BM_InsertRandom(benchmark::State& state) { insert(state, true); }

void BM_LookupEach(benchmark::State& state) {
  auto numbers = order(true);
  cbt_init(5, 512);
  // With argument 1 the entries go in by the same permutation the lookups follow.
  CbtCursor* cursor = build(order(state.range(0) != 0));
  for (auto _ : state) {
    for (int n : numbers) {
      std::int32_t value = 0;
      if (cbt_find(cursor, key(n), &value) != kCbtFoundExact || value != n) std::abort();
    }
  }
  cbt_close(cursor);
  cbt_shutdown();
  std::filesystem::remove(scratch_path());
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_WalkNext(benchmark::State& state) {
  cbt_init(5, 512);
  CbtCursor* cursor = build(order(state.range(0) != 0));
  for (auto _ : state) {
    // Each pass needs a fresh cursor, since the previous one was walked until cbt_next stopped
    // returning 1.
    CbtCursor* walker = cbt_open(scratch_path(), nullptr);
    std::int32_t value = 0;
    int seen = 0;
    while (cbt_next(walker, &value) == 1) ++seen;
    if (seen != kEntries) std::abort();
    cbt_close(walker);
  }
  cbt_close(cursor);
  cbt_shutdown();
  std::filesystem::remove(scratch_path());
  state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(BM_InsertAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRandom)->Unit(benchmark::kMillisecond);
// Argument: 0 for a tree built in ascending order, 1 for random order.
BENCHMARK(BM_LookupEach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkNext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The one way an error crosses a layer: a Result holds a value, or the
// error that stopped the work (an error type of the layer that reports it,
// for instance the stores' records::StoreError). Done is the value of a
// Result that has nothing to give but its success.
//
// Invariants:
//  1. A Result holds exactly one of a value and an error.
//  2. value() and error() are asked only of the side it holds (checked by
//     std::get: asking the other side throws std::bad_variant_access).
#pragma once

#include <utility>
#include <variant>

namespace platform {

struct Done {};

template <typename T, typename E>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const& { return std::get<1>(state_); }
  // Whether the Result holds a value equal to `value`.
  friend bool operator==(const Result& result, const T& value) {
    return result.ok() && result.value() == value;
  }

  // The value, or `fallback` when the Result holds an error.
  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> state_;
};

}  // namespace platform

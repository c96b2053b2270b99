// Result<T, E>: the value of an operation or the reason it failed. Nothing in
// this project throws across a layer boundary; failures travel as values.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace pavona {

// Carries no value type, so PAVONA_TRY can pass an error from a Result of one value type into a
// function that returns another.
template <typename E>
struct Failure {
  E error;
};

// Decaying E makes the Failure own its error: an rvalue is moved in, an lvalue is copied.
template <typename E>
Failure<std::decay_t<E>> fail(E&& error) {
  return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  // Choosing the alternative by index keeps success and failure apart even when T and E are the
  // same type.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  template <typename F>
  Result(Failure<F> failure)  // NOLINT(google-explicit-constructor)
      : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  E& error() { return std::get<1>(state_); }
  const E& error() const { return std::get<1>(state_); }
  // Leaves alternative 1 active, so ok() stays false after the move; on a success std::get throws
  // std::bad_variant_access.
  E take_error() { return std::move(std::get<1>(state_)); }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <typename F>
  Result(Failure<F> failure) : error_(E(std::move(failure.error))) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  E& error() { return *error_; }
  const E& error() const { return *error_; }
  // Requires a failure: unlike std::get above, dereferencing an empty optional is undefined
  // behaviour. The moved-from error stays in place, so ok() remains false.
  E take_error() { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

}  // namespace pavona

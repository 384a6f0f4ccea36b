#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pinewick::platform {

// Why a call failed, as the backend learnt it: the system's code and the
// system's own text for it (its message table, the sound device's error
// text, a toolkit's error string). The text is what a user is shown; it may
// be empty when the system has none.
struct Failure {
  std::uint32_t code = 0;
  std::string text;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// What a call that hands nothing back reports: nothing, or its failure.
using Outcome = std::optional<Failure>;

// A value, or the failure that kept the call from making one.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }
  // Only when Ok().
  T& Value() { return std::get<0>(state_); }
  const T& Value() const { return std::get<0>(state_); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }
  // Only when not Ok().
  const Failure& Error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace pinewick::platform

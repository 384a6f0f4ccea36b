#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pinewick::png_internal {

// Bytes kept from one decode to the next. They grow only when a larger
// picture comes and are never cleared: each decode writes every byte it later
// reads, and a block that stays allocated is not faulted in again.
class GrowOnlyBuffer {
 public:
  // At least `size` bytes, holding whatever the last decode left.
  std::uint8_t* Reserve(std::size_t size) {
    if (size > capacity_) {
      // The old bytes are not needed: let them go before asking for more.
      bytes_.reset();
      capacity_ = 0;
      bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      capacity_ = size;
    }
    return bytes_.get();
  }

  std::uint8_t* Data() { return bytes_.get(); }
  const std::uint8_t* Data() const { return bytes_.get(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

}  // namespace pinewick::png_internal

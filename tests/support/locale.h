#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/locale.h"

namespace pinewick {

// Locale data held in a map; an item missing from it cannot be read.
class TestLocaleService : public platform::LocaleService {
 public:
  TestLocaleService() = default;
  explicit TestLocaleService(std::map<platform::LocaleItem, std::string> items) : items_(std::move(items)) {}

  void Set(platform::LocaleItem item, std::string value) { items_[item] = std::move(value); }
  void Remove(platform::LocaleItem item) { items_.erase(item); }

  std::optional<std::string> TimeConvention(platform::LocaleItem item) override {
    const auto it = items_.find(item);
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<platform::LocaleItem, std::string> items_;
};

}  // namespace pinewick

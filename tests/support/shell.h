#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace pinewick::testing {

// Shell requests in the order they came.
class TestShell : public platform::Shell {
 public:
  void Open(const std::string& address) override {
    requests_.push_back(address);
    if (onOpen_) onOpen_(address);
  }

  // Runs while the request is being handed over, e.g. to look at the registry then.
  void OnOpen(std::function<void(const std::string& address)> hook) { onOpen_ = std::move(hook); }
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::vector<std::string> requests_;
  std::function<void(const std::string&)> onOpen_;
};

}  // namespace pinewick::testing

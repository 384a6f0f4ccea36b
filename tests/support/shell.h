#pragma once

#include <functional>
#include <map>
#include <optional>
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

  // As a desktop that starts programs from entries of its own; the entries
  // kept by name, with the executable each starts.
  bool KeepsStartupEntries() override { return keepsEntries_; }
  platform::Outcome SetStartupEntry(const std::string& name, const std::string& executablePath, bool start) override {
    if (entryFailure_) return entryFailure_;
    if (start) {
      entries_[name] = executablePath;
    } else {
      entries_.erase(name);
    }
    return std::nullopt;
  }
  void KeepStartupEntries() { keepsEntries_ = true; }
  void FailStartupEntries(platform::Failure failure) { entryFailure_ = std::move(failure); }
  const std::map<std::string, std::string>& StartupEntries() const { return entries_; }

  // Runs while the request is being handed over, e.g. to look at the registry then.
  void OnOpen(std::function<void(const std::string& address)> hook) { onOpen_ = std::move(hook); }
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::vector<std::string> requests_;
  std::function<void(const std::string&)> onOpen_;
  bool keepsEntries_ = false;
  platform::Outcome entryFailure_;
  std::map<std::string, std::string> entries_;
};

}  // namespace pinewick::testing

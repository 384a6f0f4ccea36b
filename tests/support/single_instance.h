#pragma once

#include "platform/single_instance.h"

namespace pinewick::testing {

// The claim on the one running copy. The TestPlatform stands for one copy:
// by default nothing else runs, so its claim succeeds; a test can say that
// another copy holds the claim, or deliver a later start to this one.
class TestSingleInstance : public platform::SingleInstance {
 public:
  // --- platform::SingleInstance
  bool Claim(platform::InstanceEvents* events) override;
  void NotifyRunningCopy() override { ++notifyCount_; }

  // --- scripting
  void HeldByAnotherCopy(bool held) { heldElsewhere_ = held; }
  // Another start, as the copy holding the claim hears of it. Throws
  // std::logic_error when this copy never claimed: nothing would reach it.
  void AnotherCopyStarts();

  // --- inspection
  int ClaimCount() const { return claimCount_; }
  bool Claimed() const { return events_ != nullptr; }
  // Requests this copy made of the running one.
  int NotifyCount() const { return notifyCount_; }

 private:
  bool heldElsewhere_ = false;
  platform::InstanceEvents* events_ = nullptr;
  int claimCount_ = 0;
  int notifyCount_ = 0;
};

}  // namespace pinewick::testing

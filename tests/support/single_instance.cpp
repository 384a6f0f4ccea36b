/*
 * Counts every claim, refused ones too, and keeps the listener of the last granted claim so that a
 * scripted later start can reach it.
 */
#include "support/single_instance.h"

#include <stdexcept>

namespace pinewick::testing {

bool TestSingleInstance::Claim(platform::InstanceEvents* events) {
  ++claimCount_;
  if (heldElsewhere_) return false;
  events_ = events;
  return true;
}

void TestSingleInstance::AnotherCopyStarts() {
  if (events_ == nullptr) throw std::logic_error("TestSingleInstance: no copy holds the claim here");
  events_->AnotherCopyStarted();
}

}  // namespace pinewick::testing

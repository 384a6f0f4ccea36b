#pragma once

namespace pinewick::platform {

// What the copy holding the claim hears from later starts.
class InstanceEvents {
 public:
  virtual ~InstanceEvents() = default;
  // The user started the program again while this copy runs.
  virtual void AnotherCopyStarted() = 0;
};

// One running copy per user. A later start finds the claim taken, asks the
// holder to come into view and ends without touching anything else.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // True when no other copy runs for this user; this copy then hears of
  // later starts through `events` until its platform goes. Throws
  // pinewick::Error when the system can neither grant nor refuse the claim.
  virtual bool Claim(InstanceEvents* events) = 0;
  // Asks the copy that holds the claim to come into view. Does not throw: a
  // copy that cannot be reached is left as it is.
  virtual void NotifyRunningCopy() = 0;
};

}  // namespace pinewick::platform

/*
 * Checks that a name can be claimed by one Win32SingleInstance at a time and that later starts
 * reach the holder. Claim() takes the name and yields a listener window, and NotifyRunningCopy()
 * on another object of the same name ends in the holder's AnotherCopyStarted(). Delivery needs the
 * holder's thread to handle messages, so the tests run a loop or pump before they look at the
 * count.
 */
#include "platform/win32/single_instance.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/event_loop.h"
#include "win32/message_pump.h"

namespace pinewick::win32 {
namespace {

// Starts heard by the claiming copy; each may end the loop it arrived in.
class RecordingInstance : public platform::InstanceEvents {
 public:
  void AnotherCopyStarted() override {
    // Counted before quitting, so the count is up to date when Run() returns. Tests that pump
    // messages themselves leave loop null.
    ++starts;
    if (loop != nullptr) loop->Quit();
  }

  int starts = 0;
  Win32EventLoop* loop = nullptr;
};

// A name of this test's own, so a widget running for the same user is left alone.
std::string TestName(const char* what) {
  // The process id keeps test programs running side by side from claiming each other's names.
  return std::string("PinewickTest-") + what + "-" + std::to_string(GetCurrentProcessId());
}

bool MutexExists(const std::string& name) {
  // Opening, unlike creating, never makes the mutex, so asking leaves the name as it was.
  const UniqueKernelObject mutex(OpenMutexA(SYNCHRONIZE, FALSE, ("Local\\" + name).c_str()));
  return static_cast<bool>(mutex);
}

TEST(SingleInstance, TheFirstClaimOfANameWinsAndASecondOfTheSameNameFails) {
  const std::string name = TestName("claim");
  RecordingInstance events;
  Win32SingleInstance first(name);
  ASSERT_TRUE(first.Claim(&events));
  EXPECT_TRUE(MutexExists(name));
  // Later starts post to it: a hidden top-level window owned by no one.
  ASSERT_NE(first.Listener(), nullptr);
  EXPECT_FALSE(IsWindowVisible(first.Listener()));
  EXPECT_EQ(GetWindow(first.Listener(), GW_OWNER), nullptr);
  // A message-only window would have another parent than the desktop.
  EXPECT_EQ(GetAncestor(first.Listener(), GA_PARENT), GetDesktopWindow());

  struct Case {
    const char* what;
    std::string name;
    bool claims;
  };
  const Case cases[] = {
      {"the same name", name, false},
      {"another user's name", TestName("other-user"), true},
  };
  // Each later claim ends with its iteration, while first holds its own throughout.
  for (const Case& c : cases) {
    Win32SingleInstance later(c.name);
    RecordingInstance laterEvents;
    EXPECT_EQ(later.Claim(&laterEvents), c.claims) << c.what;
    EXPECT_EQ(later.Listener() != nullptr, c.claims) << c.what;
  }
  EXPECT_TRUE(first.Claim(&events)) << "claiming again keeps the claim";
}

TEST(SingleInstance, ALaterStartReachesTheHolderThroughItsMessageLoop) {
  const std::string name = TestName("notify");
  Win32EventLoop loop;
  RecordingInstance events;
  events.loop = &loop;
  Win32SingleInstance first(name);
  ASSERT_TRUE(first.Claim(&events));

  Win32SingleInstance second(name);
  RecordingInstance secondEvents;
  ASSERT_FALSE(second.Claim(&secondEvents));
  // Should a notice never arrive, this ends Run() after five seconds, and the count check fails
  // instead of the test hanging.
  const platform::TimerId giveUp = loop.StartTimer(5000, [&loop] { loop.Quit(); });
  // The second round shows that the listener still answers after one notice and that each notice
  // counts once: starts is 1, then 2.
  for (int start = 1; start <= 2; ++start) {
    second.NotifyRunningCopy();
    loop.Run();
    EXPECT_EQ(events.starts, start);
  }
  loop.StopTimer(giveUp);
  EXPECT_EQ(secondEvents.starts, 0);
}

TEST(SingleInstance, TheListenerOutlivesACloseRequest) {
  Win32SingleInstance first(TestName("close"));
  RecordingInstance events;
  ASSERT_TRUE(first.Claim(&events));
  // What taskkill sends every top-level window of the process.
  SendMessageA(first.Listener(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(first.Listener()));
  // It never claims; sharing the name is enough to reach the holder.
  Win32SingleInstance second(first.Name());
  second.NotifyRunningCopy();
  EXPECT_TRUE(testing::PumpUntil([&] { return events.starts == 1; }));
}

TEST(SingleInstance, AClaimIsReleasedWhenItsOwnerGoes) {
  const std::string name = TestName("release");
  // Kept outside the block so the handle can be tested after its owner is gone.
  HWND listener = nullptr;
  {
    Win32SingleInstance first(name);
    RecordingInstance events;
    ASSERT_TRUE(first.Claim(&events));
    listener = first.Listener();
  }
  EXPECT_FALSE(MutexExists(name));
  EXPECT_FALSE(IsWindow(listener));

  // With no copy running a notification goes nowhere, and a new claim wins.
  Win32SingleInstance again(name);
  again.NotifyRunningCopy();
  RecordingInstance events;
  EXPECT_TRUE(again.Claim(&events));
  // Gives a stray notice time to arrive, so zero means that the one sent before the claim was not
  // kept for it.
  testing::PumpFor(100);
  EXPECT_EQ(events.starts, 0);
}

TEST(SingleInstance, TheProgramsNameNamesTheUser) {
  const std::string name = UserInstanceName();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(name.rfind("Pinewick-S-1-5-", 0), 0u) << name;
  EXPECT_EQ(name.find('\\'), std::string::npos) << "a backslash would make a path of the name";
  EXPECT_EQ(Win32SingleInstance().Name(), name);
}

}  // namespace
}  // namespace pinewick::win32

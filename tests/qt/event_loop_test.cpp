#include "platform/qt/event_loop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "qt/qt_application.h"

// Real Qt timers and loops. What every backend owes is in the contract suite;
// this is how the loop runs, ends and nests.

namespace pinewick::qt {
namespace {

using testing::PumpFor;

TEST(QtEventLoopNoApplicationTest, WithoutAQtApplicationThereIsNoLoop) {
  EXPECT_THROW(QtEventLoop(), Error);
}

class QtEventLoopTest : public ::testing::Test {
 protected:
  testing::TestApplication application_;
  QtEventLoop loop_;
};

TEST_F(QtEventLoopTest, RunDispatchesUntilATickQuits) {
  int ticks = 0;
  const platform::TimerId id = loop_.StartTimer(5, [&] {
    if (++ticks == 3) loop_.Quit();
  });
  loop_.Run();
  EXPECT_EQ(ticks, 3);
  loop_.StopTimer(id);
  // The loop can run again after it ended.
  const platform::TimerId again = loop_.StartTimer(5, [&] { loop_.Quit(); });
  loop_.Run();
  loop_.StopTimer(again);
  EXPECT_EQ(loop_.ActiveTimerCount(), 0);
}

TEST_F(QtEventLoopTest, AQuitBeforeRunEndsTheNextRunAtOnceAndOnlyThatOne) {
  int ticks = 0;
  const platform::TimerId id = loop_.StartTimer(2, [&] { ++ticks; });
  loop_.Quit();
  loop_.Run();
  EXPECT_EQ(ticks, 0) << "the run dispatched before it ended";
  // The quit was spent: the next run goes on until it is told.
  const platform::TimerId stop = loop_.StartTimer(40, [&] { loop_.Quit(); });
  loop_.Run();
  EXPECT_GE(ticks, 3);
  loop_.StopTimer(id);
  loop_.StopTimer(stop);
}

// A modal dialog's loop: timers go on inside it, and a quit asked for there
// ends the program's loop once the dialog's is over, not the dialog's.
TEST_F(QtEventLoopTest, TicksGoOnInANestedLoopAndAQuitThereEndsTheOuterRunAfterIt) {
  int ticks = 0;
  int ticksInNested = 0;
  qint64 nestedMs = 0;
  const platform::TimerId id = loop_.StartTimer(5, [&] { ++ticks; });
  platform::TimerId opener = 0;
  opener = loop_.StartTimer(10, [&] {
    loop_.StopTimer(opener);
    QEventLoop dialog;
    const int before = ticks;
    QElapsedTimer open;
    open.start();
    QTimer::singleShot(30, [&] { loop_.Quit(); });
    QTimer::singleShot(100, &dialog, &QEventLoop::quit);
    dialog.exec();
    ticksInNested = ticks - before;
    nestedMs = open.elapsed();
  });
  loop_.Run();
  EXPECT_GE(nestedMs, 99) << "the quit ended the dialog's loop";
  EXPECT_GE(ticksInNested, 5);
  loop_.StopTimer(id);
}

TEST_F(QtEventLoopTest, ATickMayStopAnotherTimerAndStartANewOne) {
  std::vector<char> order;
  platform::TimerId second = 0;
  platform::TimerId third = 0;
  const platform::TimerId first = loop_.StartTimer(10, [&] {
    order.push_back('a');
    if (second != 0) {
      loop_.StopTimer(second);
      second = 0;
      third = loop_.StartTimer(1, [&] {
        order.push_back('c');
        loop_.StopTimer(third);
      });
    }
  });
  second = loop_.StartTimer(1000, [&] { order.push_back('b'); });
  PumpFor(100);
  loop_.StopTimer(first);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::count(order.begin(), order.end(), 'b'), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), 'c'), 1);
  EXPECT_EQ(loop_.ActiveTimerCount(), 0);
}

TEST_F(QtEventLoopTest, StoppingAnUnknownOrStoppedTimerDoesNothing) {
  int ticks = 0;
  const platform::TimerId id = loop_.StartTimer(5, [&] { ++ticks; });
  loop_.StopTimer(id + 1000);
  loop_.StopTimer(0);
  loop_.StopTimer(-1);
  PumpFor(40);
  EXPECT_GE(ticks, 1);
  loop_.StopTimer(id);
  loop_.StopTimer(id);
  EXPECT_EQ(loop_.ActiveTimerCount(), 0);
}

TEST(QtEventLoopLifetimeTest, TimersEndWithTheLoop) {
  testing::TestApplication application;
  int ticks = 0;
  {
    QtEventLoop loop;
    loop.StartTimer(1, [&] { ++ticks; });
    loop.StartTimer(3, [&] { ++ticks; });
  }
  PumpFor(50);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace pinewick::qt

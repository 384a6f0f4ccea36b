/*
 * Checks that one runtime folder admits one holder at a time and that a refused copy can tell the
 * holder it was started. Tests pair a QtSingleInstance here with another in this process or with a
 * probe process on the same folder. The holder hears through its event loop, so events must be
 * pumped before a Listener's count is read. The probe reports back by exit code.
 */
#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "qt/qt_application.h"
#include "settings_file/scratch_folder.h"

// Real processes: later starts are the probe program (instance_probe.cpp),
// run with the test's runtime folder.

namespace pinewick::qt {
namespace {

namespace fs = std::filesystem;

// Must match what the probe's main returns after a failed claim and its notice to the holder.
constexpr int kRefused = 3;

// Counts instead of setting a flag, so that a notice sent twice can be told from one.
class Listener : public platform::InstanceEvents {
 public:
  void AnotherCopyStarted() override { ++heard; }
  int heard = 0;
};

class QtSingleInstanceTest : public ::testing::Test {
 protected:
  // The probe run to its end; its exit code, or -1 when it did not end normally.
  int StartProbe() {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(PINEWICK_INSTANCE_PROBE), {QString::fromStdString(runtime_)});
    // Its own loop runs while it waits, so the holder hears it meanwhile.
    if (!testing::PumpUntil([&] { return probe.state() == QProcess::NotRunning; }, 30000)) return -1;
    // After a crash the exit code means nothing; -1 differs from both codes the tests expect, 0
    // and 3.
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
  }

  testing::TestApplication application_;
  ScratchFolder folder_;
  // Only a path at first: some tests make the folder, others leave that to Claim.
  const std::string runtime_ = folder_ / "runtime";
};

TEST_F(QtSingleInstanceTest, ALaterStartIsRefusedAndTheHolderIsTold) {
  ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
  QtSingleInstance instance(runtime_);
  Listener listener;
  ASSERT_TRUE(instance.Claim(&listener));
  for (int start = 1; start <= 2; ++start) {
    EXPECT_EQ(StartProbe(), kRefused) << "start " << start;
    EXPECT_TRUE(testing::PumpUntil([&] { return listener.heard == start; }, 10000)) << "start " << start;
  }
  // A second claim of the holder keeps it and changes who hears.
  Listener later;
  EXPECT_TRUE(instance.Claim(&later));
  EXPECT_EQ(StartProbe(), kRefused);
  EXPECT_TRUE(testing::PumpUntil([&] { return later.heard == 1; }, 10000));
  // Still 2 from the loop above: the later listener replaced this one and was not added beside it.
  EXPECT_EQ(listener.heard, 2);
}

TEST_F(QtSingleInstanceTest, AClaimInTheSameProcessIsRefusedToo) {
  QtSingleInstance first(runtime_);
  QtSingleInstance second(runtime_);
  Listener listener;
  ASSERT_TRUE(first.Claim(&listener));
  // A lock owned by the process, such as an fcntl record lock, would let this second claim
  // through.
  EXPECT_FALSE(second.Claim(nullptr));
  second.NotifyRunningCopy();
  EXPECT_TRUE(testing::PumpUntil([&] { return listener.heard == 1; }, 10000));
}

TEST_F(QtSingleInstanceTest, TheClaimEndsWithItsHolder) {
  {
    QtSingleInstance first(runtime_);
    // Claimed with no listener, so the probe's notice below arrives with nobody to pass it to.
    ASSERT_TRUE(first.Claim(nullptr));
    EXPECT_EQ(StartProbe(), kRefused);
  }
  // The probe exits straight after claiming, which frees the folder again for the claim below.
  EXPECT_EQ(StartProbe(), 0) << "the claim outlived its holder";
  QtSingleInstance again(runtime_);
  EXPECT_TRUE(again.Claim(nullptr));
}

// A copy that dies leaves its socket behind; the lock goes with the process.
TEST_F(QtSingleInstanceTest, ACopyThatWasKilledLeavesNoClaim) {
  QProcess holder;
  holder.start(QStringLiteral(PINEWICK_INSTANCE_PROBE), {QString::fromStdString(runtime_), QStringLiteral("hold")});
  // Waiting for the probe's line makes sure it holds the claim before this process tries.
  ASSERT_TRUE(holder.waitForReadyRead(30000));
  ASSERT_EQ(holder.readLine().trimmed(), "claimed");
  QtSingleInstance refused(runtime_);
  EXPECT_FALSE(refused.Claim(nullptr));
  // kill() sends SIGKILL, so no destructor runs in the probe and its socket file stays. The check
  // below confirms that leftover, which the next claim has to get past.
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(30000));
  ASSERT_TRUE(fs::exists(runtime_ + "/pinewick.socket")) << "the killed copy's socket";

  QtSingleInstance instance(runtime_);
  Listener listener;
  ASSERT_TRUE(instance.Claim(&listener));
  EXPECT_EQ(StartProbe(), kRefused);
  EXPECT_TRUE(testing::PumpUntil([&] { return listener.heard == 1; }, 10000));
}

TEST_F(QtSingleInstanceTest, NoCopyToTellIsLeftAsItIs) {
  ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
  QtSingleInstance instance(runtime_);
  instance.NotifyRunningCopy();
  EXPECT_FALSE(fs::exists(runtime_ + "/pinewick.socket"));
  // A fresh claim succeeds only if the notice took no lock.
  EXPECT_TRUE(instance.Claim(nullptr)) << "telling made a claim";
}

TEST_F(QtSingleInstanceTest, AFolderOthersCanReachIsNotUsed) {
  const struct {
    const char* label;
    fs::perms mode;
  } cases[] = {{"group", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
               {"everyone", fs::perms::all}};
  for (const auto& c : cases) {
    fs::create_directories(runtime_);
    // Sets the mode exactly, whatever the umask: 0750 for the group case, 0777 for everyone.
    fs::permissions(runtime_, c.mode);
    QtSingleInstance instance(runtime_);
    EXPECT_THROW(instance.Claim(nullptr), Error) << c.label;
    // The folder must be refused before a lock file is put in it.
    EXPECT_FALSE(fs::exists(runtime_ + "/pinewick.lock")) << c.label;
    fs::remove_all(runtime_);
  }
  // A file where the folder belongs.
  WriteWholeFile(runtime_, "");
  QtSingleInstance instance(runtime_);
  EXPECT_THROW(instance.Claim(nullptr), Error);
}

// A runtime folder is used only when it is an absolute path; null, empty and relative values fall
// back to /tmp with the user number in the name, so users do not share one.
TEST(RuntimeFolderTest, TheUsersRuntimeFolderElseOneOfItsOwnInTmp) {
  EXPECT_EQ(RuntimeFolderFor("/run/user/1000", 1000), "/run/user/1000");
  EXPECT_EQ(RuntimeFolderFor(nullptr, 1000), "/tmp/pinewick-1000");
  EXPECT_EQ(RuntimeFolderFor("", 0), "/tmp/pinewick-0");
  EXPECT_EQ(RuntimeFolderFor("run/user/5", 5), "/tmp/pinewick-5");
}

}  // namespace
}  // namespace pinewick::qt

#pragma once

// What every backend owes the program in its event loop's timers, its files,
// its clock and its locale: the part of the platform suite (contract_test.h)
// that needs no window, so a backend is held to it before it has one. A
// backend's test program defines a type
//
//   struct Backend {
//     platform::EventLoop& Loop();
//     platform::Files& Files();
//     platform::Clock& Clock();
//     platform::LocaleService& Locale();
//     // Runs the event loop for `ms` of the backend's time, then returns.
//     void Pump(int ms);
//     // A fresh folder holding these folders and files; its path.
//     std::string MakeFolder(const contract::FolderContents& contents);
//     // Local time as the backend's clock should read it now.
//     double ExpectedNow();
//   };
//
// and instantiates ServicesContract over it; a whole platform's backend does
// so through PlatformServices<Backend> (contract_test.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "contract/registry_contract.h"
#include "countdown/date_time.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/locale.h"

namespace pinewick::contract {

struct FolderContents {
  std::vector<std::string> folders;                  // made first
  std::vector<std::pair<std::string, Bytes>> files;  // names relative to the folder
};

// The file calls go through this helper, as the registry's go through theirs.
inline std::optional<Bytes> ReadFile(platform::Files& files, const std::string& path) {
  platform::Result<Bytes> bytes = files.Read(path);
  if (!bytes) {
    ExpectExplained(bytes.Error(), "reading " + path);
    return std::nullopt;
  }
  return std::move(*bytes);
}

template <class Backend>
class ServicesContract : public ::testing::Test {
 protected:
  Backend backend_;
};

TYPED_TEST_SUITE_P(ServicesContract);

// ------------------------------------------------------------------ timers

TYPED_TEST_P(ServicesContract, TimerIdsAreNeverZeroAndDistinct) {
  platform::EventLoop& loop = this->backend_.Loop();
  std::set<platform::TimerId> ids;
  for (int i = 0; i < 8; ++i) {
    const platform::TimerId id = loop.StartTimer(50 + i, [] {});
    EXPECT_NE(id, 0);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 8u);
  for (const platform::TimerId id : ids) loop.StopTimer(id);
}

TYPED_TEST_P(ServicesContract, TicksComeThroughTheLoopUntilStopped) {
  platform::EventLoop& loop = this->backend_.Loop();
  int ticks = 0;
  const platform::TimerId id = loop.StartTimer(10, [&] { ++ticks; });
  this->backend_.Pump(200);
  // A loop may drop ticks when it is late, never add any.
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 200 / 10 + 1);
  loop.StopTimer(id);
  const int atStop = ticks;
  this->backend_.Pump(100);
  EXPECT_EQ(ticks, atStop) << "a stopped timer ticked";
}

TYPED_TEST_P(ServicesContract, ATimerMayStopItselfInItsOwnTick) {
  platform::EventLoop& loop = this->backend_.Loop();
  int ownTicks = 0;
  int otherTicks = 0;
  platform::TimerId own = 0;
  own = loop.StartTimer(5, [&] {
    ++ownTicks;
    loop.StopTimer(own);
  });
  const platform::TimerId other = loop.StartTimer(10, [&] { ++otherTicks; });
  this->backend_.Pump(150);
  EXPECT_EQ(ownTicks, 1);
  EXPECT_GE(otherTicks, 1) << "the loop went on ticking the other timer";
  loop.StopTimer(other);
}

// Both backends declare it: an interval below 1 ms is a programming error
// and StartTimer throws std::invalid_argument, starting nothing.
TYPED_TEST_P(ServicesContract, IntervalsBelowOneAreRefused) {
  platform::EventLoop& loop = this->backend_.Loop();
  int ticks = 0;
  for (const int interval : {0, -1, -250, INT_MIN}) {
    try {
      // A timer taken by mistake is stopped at once, or its ticks would never end.
      loop.StopTimer(loop.StartTimer(interval, [&] { ++ticks; }));
      ADD_FAILURE() << "an interval of " << interval << " ms was taken";
    } catch (const std::invalid_argument&) {
    }
  }
  const platform::TimerId shortest = loop.StartTimer(1, [&] {});
  EXPECT_NE(shortest, 0);
  this->backend_.Pump(50);
  loop.StopTimer(shortest);
  EXPECT_EQ(ticks, 0) << "a refused timer ticked";
}

// ------------------------------------------------------------------ files

TYPED_TEST_P(ServicesContract, ListMatchesTheExtensionInAnyCase) {
  platform::Files& files = this->backend_.Files();
  const std::string folder = this->backend_.MakeFolder(
      {{"Skins.PNG"},
       {{"A.PNG", {}}, {"b.Png", {}}, {"e.png", {}}, {"c.pngx", {}}, {"d.png.txt", {}}, {"png", {}}, {"f.jpg", {}}}});
  std::vector<std::string> names;
  for (const platform::FileEntry& entry : files.List(folder, ".png")) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.directory, entry.name == "Skins.PNG") << entry.name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.PNG", "Skins.PNG", "b.Png", "e.png"}));
  // The folder may be named with its trailing separator too.
  EXPECT_EQ(files.List(folder + "\\", ".PNG").size(), 4u);
}

TYPED_TEST_P(ServicesContract, AMissingFolderListsNothing) {
  platform::Files& files = this->backend_.Files();
  const std::string folder = this->backend_.MakeFolder({{}, {{"a.png", {}}}});
  EXPECT_TRUE(files.List(folder + "\\missing", ".png").empty());
  EXPECT_TRUE(files.List(folder + "\\a.png", ".png").empty()) << "a file listed as a folder";
}

TYPED_TEST_P(ServicesContract, ExistsOnlyForFiles) {
  platform::Files& files = this->backend_.Files();
  const std::string folder = this->backend_.MakeFolder({{"sub"}, {{"here.mp3", {1}}, {"sub\\empty.txt", {}}}});
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"here.mp3", true}, {"sub\\empty.txt", true}, {"sub", false}, {"missing.mp3", false},
               {"sub\\missing", false}};
  for (const auto& c : cases) EXPECT_EQ(files.Exists(folder + "\\" + c.name), c.exists) << c.name;
  EXPECT_FALSE(files.Exists(folder)) << "the folder itself";
}

TYPED_TEST_P(ServicesContract, ReadGivesTheBytesOrNothing) {
  platform::Files& files = this->backend_.Files();
  Bytes every(256);
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::uint8_t>(255 - i);
  const std::string folder = this->backend_.MakeFolder(
      {{"sub"}, {{"every.bin", every}, {"empty.bin", {}}, {"text.txt", BytesOf("line\r\nline\n\x1a end")}}});
  EXPECT_EQ(ReadFile(files, folder + "\\every.bin"), every);
  EXPECT_EQ(ReadFile(files, folder + "\\empty.bin"), Bytes{});
  EXPECT_EQ(ReadFile(files, folder + "\\text.txt"), BytesOf("line\r\nline\n\x1a end")) << "bytes, not text";
  for (const char* missing : {"missing.bin", "sub", "sub\\missing.bin"}) {
    EXPECT_EQ(ReadFile(files, folder + "\\" + missing), std::nullopt) << missing;
  }
}

// ------------------------------------------------------------------ clock, locale

TYPED_TEST_P(ServicesContract, NowIsLocalTimeAndMovesWithTheLoop) {
  constexpr double kMsPerDay = kMillisecondsPerDay;
  platform::Clock& clock = this->backend_.Clock();
  const double before = clock.Now();
  const std::int64_t beforeMs = clock.Milliseconds();
  EXPECT_NEAR(before, this->backend_.ExpectedNow(), 2000 / kMsPerDay);
  this->backend_.Pump(300);
  const double after = clock.Now();
  const std::int64_t afterMs = clock.Milliseconds();
  EXPECT_GE((after - before) * kMsPerDay, 290);
  EXPECT_LE((after - before) * kMsPerDay, 5000);
  // The system's tick may be coarse (about 16 ms on Windows).
  EXPECT_GE(afterMs - beforeMs, 280);
  EXPECT_LE(afterMs - beforeMs, 5000);
  EXPECT_NEAR(after, this->backend_.ExpectedNow(), 2000 / kMsPerDay);
}

// English (United Kingdom): a 24-hour clock with a leading zero and ":".
TYPED_TEST_P(ServicesContract, TheTimeConventionsAreThoseOfTheUnitedKingdom) {
  platform::LocaleService& locale = this->backend_.Locale();
  const std::pair<platform::LocaleItem, const char*> known[] = {{platform::LocaleItem::kSTime, ":"},
                                                                {platform::LocaleItem::kITLZero, "1"},
                                                                {platform::LocaleItem::kITime, "1"},
                                                                {platform::LocaleItem::kITimeMarkPosn, "0"}};
  for (const auto& [item, value] : known) {
    EXPECT_EQ(locale.TimeConvention(item), std::optional<std::string>(value)) << static_cast<int>(item);
  }
  for (const auto item : {platform::LocaleItem::kS1159, platform::LocaleItem::kS2359}) {
    const auto designator = locale.TimeConvention(item);
    ASSERT_TRUE(designator.has_value()) << static_cast<int>(item);
    EXPECT_FALSE(designator->empty()) << static_cast<int>(item);
  }
}

// The program offers skins and sounds from these, the program's own last.
TYPED_TEST_P(ServicesContract, ContentFoldersEndWithTheProgramFolder) {
  platform::Files& files = this->backend_.Files();
  const std::vector<std::string> folders = files.ContentFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.back(), files.ProgramFolder());
  for (const std::string& folder : folders) {
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == '\\' || folder.back() == '/') << folder;
  }
  EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size()) << "a folder twice";
}

REGISTER_TYPED_TEST_SUITE_P(ServicesContract, TimerIdsAreNeverZeroAndDistinct, TicksComeThroughTheLoopUntilStopped,
                            ATimerMayStopItselfInItsOwnTick, IntervalsBelowOneAreRefused,
                            ListMatchesTheExtensionInAnyCase, AMissingFolderListsNothing, ExistsOnlyForFiles,
                            ReadGivesTheBytesOrNothing, ContentFoldersEndWithTheProgramFolder,
                            NowIsLocalTimeAndMovesWithTheLoop,
                            TheTimeConventionsAreThoseOfTheUnitedKingdom);

}  // namespace pinewick::contract

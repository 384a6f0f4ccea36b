#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/stars.h"

namespace pinewick::testing {
namespace {

// ---------------------------------------------------------------- the tick as a table

constexpr int kSkinWidth = 40;
constexpr int kSkinHeight = 30;
constexpr int kStarX = 3;
constexpr int kStarY = 4;

// Answers by range: the place (kStarX, kStarY) and a fixed starting brightness.
class PlacingRandom {
 public:
  explicit PlacingRandom(int brightness) : brightness_(brightness) {}
  int operator()(int range) {
    ++calls_;
    if (range == kSkinWidth) return kStarX;
    if (range == kSkinHeight) return kStarY;
    return brightness_;
  }
  int Calls() const { return calls_; }

 private:
  int brightness_;
  int calls_ = 0;
};

// Brightness after each tick, from the placing tick on, as the cycle is
// described: up by 10 from the start, the clamped peak 255, down by 20 on the
// turn, then by 10 until the clamp at 0, one more 0 as the star turns idle.
std::vector<int> CycleFrom(int placed) {
  std::vector<int> cycle;
  int b = placed;
  while (b + 10 < 255) cycle.push_back(b += 10);
  cycle.push_back(255);
  for (b = 235; b > 0; b -= 10) cycle.push_back(b);
  cycle.push_back(0);
  cycle.push_back(0);
  return cycle;
}

struct CycleCase {
  const char* what;
  int placed;
  std::size_t ticks;            // from placing to idle
  std::vector<int> firstTicks;  // the cycle's start and end as the table gives them
  std::vector<int> lastTicks;
};

class AppStarsCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(AppStarsCycle, RisesToThePeakFallsToZeroAndIsPlacedAnew) {
  const CycleCase& c = GetParam();
  const std::vector<int> cycle = CycleFrom(c.placed);
  ASSERT_EQ(cycle.size(), c.ticks);
  for (std::size_t i = 0; i < c.firstTicks.size(); ++i) ASSERT_EQ(cycle[i], c.firstTicks[i]) << "tick " << i + 1;
  for (std::size_t i = 0; i < c.lastTicks.size(); ++i) {
    ASSERT_EQ(cycle[cycle.size() - c.lastTicks.size() + i], c.lastTicks[i]);
  }

  StarSlots stars{};
  PlacingRandom random(c.placed);
  const RandomFunction draw = [&random](int range) { return random(range); };
  for (std::size_t tick = 0; tick < cycle.size(); ++tick) {
    StarTick(stars, kSkinWidth, kSkinHeight, draw);
    for (const TStarSlot& s : stars) {
      ASSERT_EQ(s.Brightness, cycle[tick]) << "tick " << tick + 1;
      ASSERT_EQ(s.X, kStarX);
      ASSERT_EQ(s.Y, kStarY);
    }
  }
  // Three draws per slot, once.
  EXPECT_EQ(random.Calls(), 3 * kStarCount);
  for (const TStarSlot& s : stars) EXPECT_EQ(s.Phase, kStarPhaseIdle);

  StarTick(stars, kSkinWidth, kSkinHeight, draw);
  EXPECT_EQ(random.Calls(), 6 * kStarCount);
  for (const TStarSlot& s : stars) {
    EXPECT_EQ(s.Phase, kStarPhaseRising);
    EXPECT_EQ(s.Brightness, cycle[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AppStarsCycle,
    ::testing::Values(CycleCase{"PlacedAt250", 250, 27, {255, 235, 225, 215}, {15, 5, 0, 0}},
                      CycleCase{"PlacedAt0",
                                0,
                                52,
                                {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120, 130, 140,
                                 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 255, 235},
                                {15, 5, 0, 0}},
                      CycleCase{"PlacedAt245LandsOnThePeak", 245, 27, {255, 235}, {5, 0, 0}}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

TEST(AppStarsTick, PlacesSlotsInOrderWithXThenYThenBrightness) {
  StarSlots stars{};
  std::vector<int> ranges;
  int next = 0;
  StarTick(stars, kSkinWidth, kSkinHeight, [&](int range) {
    ranges.push_back(range);
    return next++;
  });
  ASSERT_EQ(ranges.size(), 3u * kStarCount);
  for (int i = 0; i < kStarCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(ranges[3 * at], kSkinWidth);
    EXPECT_EQ(ranges[3 * at + 1], kSkinHeight);
    EXPECT_EQ(ranges[3 * at + 2], 255);
    EXPECT_EQ(stars[at], (TStarSlot{3 * i, 3 * i + 1, 3 * i + 2 + 10, kStarPhaseRising}));
  }
}

TEST(AppStarsTick, ResetMakesEverySlotIdleAtTheOrigin) {
  StarSlots stars{};
  StarTick(stars, kSkinWidth, kSkinHeight, [](int range) { return range - 1; });
  ResetStars(stars);
  for (const TStarSlot& s : stars) EXPECT_EQ(s, TStarSlot{});
}

// ---------------------------------------------------------------- the pass as a table

Surface Filled(int width, int height, Bgra pixel) {
  Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = surface.PixelAt(x, y);
      for (int i = 0; i < 4; ++i) p[i] = pixel[static_cast<std::size_t>(i)];
    }
  }
  return surface;
}

// The blend's rounded division, written out.
int Div255(int x) { return (x + 127) / 255; }

// Source over destination with constant alpha k, one byte.
std::uint8_t Over(int s, int a, int d, int k) {
  const int sk = Div255(s * k);
  const int ak = Div255(a * k);
  const int out = sk + Div255((255 - ak) * d);
  return static_cast<std::uint8_t>(out > 255 ? 255 : out);
}

constexpr Bgra kStarPixel{200, 220, 255, 255};

struct PassCase {
  const char* what;
  int width;
  int height;
  std::uint8_t alpha;  // of the surface everywhere
  TStarSlot slot;
  int starSize;
  bool drawn;
};

class AppStarsPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(AppStarsPass, DrawsCentredStarsOnlyOverOpaquePixels) {
  const PassCase& c = GetParam();
  const Bgra under{10, 20, 30, c.alpha};
  Surface surface = Filled(c.width, c.height, under);
  const Surface star = Filled(c.starSize, c.starSize, kStarPixel);
  StarSlots stars{};
  for (TStarSlot& s : stars) s = TStarSlot{-100, -100, 255, kStarPhaseFalling};  // far away
  stars[3] = c.slot;

  DrawStars(surface, stars, star);

  const int left = c.slot.X - c.starSize / 2;
  const int top = c.slot.Y - c.starSize / 2;
  EXPECT_TRUE(RegionIs(surface, {0, 0, c.width, c.height}, [&](int x, int y) {
    const bool covered = c.drawn && x >= left && x < left + c.starSize && y >= top && y < top + c.starSize;
    if (!covered) return under;
    Bgra out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = Over(kStarPixel[i], kStarPixel[3], under[i], c.slot.Brightness);
    return out;
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppStarsPass,
    ::testing::Values(PassCase{"OpaqueFullBrightness", 12, 10, 200, {5, 4, 255, 1}, 3, true},
                      PassCase{"HalfBrightness", 12, 10, 200, {5, 4, 128, -1}, 3, true},
                      PassCase{"EvenStarLeansLeftAndUp", 12, 10, 200, {5, 4, 255, 1}, 4, true},
                      PassCase{"Alpha156IsOpaque", 12, 10, 156, {5, 4, 255, 1}, 3, true},
                      PassCase{"Alpha155IsNot", 12, 10, 155, {5, 4, 255, 1}, 3, false},
                      PassCase{"ClippedAtTheCorner", 12, 10, 200, {0, 0, 200, 1}, 5, true},
                      PassCase{"ClippedAtTheFarCorner", 12, 10, 200, {11, 9, 200, 1}, 5, true},
                      PassCase{"RightOfTheSurface", 12, 10, 255, {12, 4, 255, 1}, 5, false},
                      PassCase{"BelowTheSurface", 12, 10, 255, {5, 10, 255, 1}, 5, false},
                      PassCase{"LeftOfTheSurface", 12, 10, 255, {-1, 4, 255, 1}, 5, false},
                      PassCase{"FarOutside", 12, 10, 255, {100000, 100000, 255, 1}, 5, false}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

TEST(AppStarsPassOrder, ZeroBrightnessLeavesTheSurfaceAsItWas) {
  Surface surface = Filled(8, 8, {10, 20, 30, 255});
  const Surface before = surface;
  StarSlots stars{};  // all idle at (0, 0) with brightness 0, as after a reset
  DrawStars(surface, stars, Filled(5, 5, kStarPixel));
  EXPECT_EQ(surface, before);
}

TEST(AppStarsPassOrder, StarDrawnEarlierCanMakeALaterPositionOpaque) {
  // Half transparent everywhere except the first star's centre.
  Surface surface = Filled(12, 12, {0, 0, 0, 100});
  surface.PixelAt(2, 2)[kAlpha] = 255;
  const Surface star = Filled(5, 5, kStarPixel);
  StarSlots stars{};
  for (TStarSlot& s : stars) s = TStarSlot{-100, -100, 255, kStarPhaseRising};
  stars[1] = {4, 4, 255, kStarPhaseRising};  // covered by star 0's picture: drawn
  stars[0] = {2, 2, 255, kStarPhaseRising};
  stars[2] = {9, 9, 255, kStarPhaseRising};  // never covered: not drawn

  DrawStars(surface, stars, star);
  EXPECT_EQ(PixelOf(surface, 6, 6), kStarPixel);  // only star 1 reaches it
  EXPECT_EQ(PixelOf(surface, 9, 9), (Bgra{0, 0, 0, 100}));

  // Star 1 alone is over a half transparent pixel.
  Surface alone = Filled(12, 12, {0, 0, 0, 100});
  StarSlots only{};
  for (TStarSlot& s : only) s = TStarSlot{-100, -100, 255, kStarPhaseRising};
  only[1] = {4, 4, 255, kStarPhaseRising};
  const Surface untouched = alone;
  DrawStars(alone, only, star);
  EXPECT_EQ(alone, untouched);
}

TEST(AppStarsPassOrder, EmptyStarPictureDrawsNothing) {
  Surface surface = Filled(8, 8, {10, 20, 30, 255});
  const Surface before = surface;
  StarSlots stars{};
  for (TStarSlot& s : stars) s = TStarSlot{3, 3, 255, kStarPhaseRising};
  DrawStars(surface, stars, Surface());
  EXPECT_EQ(surface, before);
}

// ---------------------------------------------------------------- the stars of the running widget

using AppStars = AppTest;

// The animation as an ideal 25 ms timer started with the window would run
// it: same engine, same seed, one step per 25 ms of the loop's time.
class IdealStarTimer {
 public:
  IdealStarTimer(std::uint32_t seed, std::int64_t startMs, int width, int height)
      : engine_(seed), startMs_(startMs), width_(width), height_(height) {}
  // Runs the steps due by `nowMs` (of the loop's time).
  const StarSlots& RunTo(std::int64_t nowMs) {
    for (; startMs_ + (steps_ + 1) * kStepMs <= nowMs; ++steps_) {
      StarTick(stars_, width_, height_, [this](int range) { return DrawBelow(engine_, range); });
    }
    return stars_;
  }
  // A sleep: the steps of the next `ms` never run.
  void Sleep(std::int64_t ms) { startMs_ += ms; }
  // A new skin: the steps before it ran on the old one.
  void NewSkin(std::int64_t nowMs, int width, int height) {
    RunTo(nowMs);
    ResetStars(stars_);
    width_ = width;
    height_ = height;
  }

 private:
  static constexpr std::int64_t kStepMs = 25;
  std::minstd_rand engine_;
  std::int64_t startMs_;
  std::int64_t steps_ = 0;
  int width_;
  int height_;
  StarSlots stars_{};
};

TEST_F(AppStars, EveryRedrawShowsTheStarsOfAnIdeal25MsTimer) {
  os.AddSkin("tall", MakeOpaquePng(90, 410, {20, 30, 40, 255}));
  const std::int64_t startMs = os.Loop().ElapsedMs();
  Start();
  IdealStarTimer ideal(os.Clock().Seed(), startMs, 200, 300);
  int compared = 0;
  const auto expectSame = [&](const char* when) {
    ASSERT_EQ(W().Stars, ideal.RunTo(os.Loop().ElapsedMs())) << when << " at " << os.Loop().ElapsedMs() << " ms";
    ++compared;
  };
  // Refresh ticks, off the 25 ms grid as well as on it.
  for (int tick = 0; tick < 300; ++tick) {
    Advance(220);
    expectSame("a refresh");
  }
  // Redraws between ticks: a menu choice that redraws at once.
  for (const std::int64_t gap : {1, 24, 25, 26, 49, 3}) {
    Advance(gap);
    ChooseFromTrayMenu({"Settings", "Display Shadow"});
    expectSame("a redraw from the menu");
  }
  // Another skin mid-step: the steps due before ran on the old one.
  Advance(13);
  ChooseFromTrayMenu({"Skins", "tall"});
  ideal.NewSkin(os.Loop().ElapsedMs(), 90, 410);
  expectSame("the new skin's first redraw");
  // Back on the refresh grid (it began with the window), since between
  // redraws the stars stay as the last one left them.
  Advance(220 - (os.Loop().ElapsedMs() - startMs) % 220);
  expectSame("the next refresh");
  for (int tick = 0; tick < 100; ++tick) {
    Advance(220);
    expectSame("a refresh on the new skin");
  }
  for (const TStarSlot& s : W().Stars) {
    EXPECT_TRUE(s.Phase == kStarPhaseIdle || (s.X >= 0 && s.X < 90 && s.Y >= 0 && s.Y < 410));
  }
  // Hidden, the refresh comes once a second and the animation keeps its pace.
  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_FALSE(os.Window().Visible());
  for (int second = 0; second < 30; ++second) {
    Advance(1000);
    expectSame("a hidden wake");
  }
  ChooseFromTrayMenu({"Show/Hide"});
  Advance(220);
  expectSame("shown again");
  EXPECT_EQ(compared, 300 + 6 + 1 + 1 + 100 + 30 + 1);
}

// A gap with no redraw at all (the refresh stopped here, as when the machine
// sleeps and no timer runs): up to a minute of steps is caught up, a longer
// gap only its last minute.
TEST_F(AppStars, AtMostAMinuteOfStepsIsCaughtUp) {
  const struct {
    std::int64_t gapMs;
    std::int64_t skippedMs;
  } cases[] = {{59'000, 0}, {60'000, 0}, {300'000, 240'000}, {3'600'000, 3'540'000}};
  for (const auto& c : cases) {
    if (Started()) Finish();
    const std::int64_t startMs = os.Loop().ElapsedMs();
    Start();
    IdealStarTimer ideal(os.Clock().Seed(), startMs, 200, 300);
    Advance(220);
    ASSERT_EQ(W().Stars, ideal.RunTo(os.Loop().ElapsedMs()));
    W().tmrRefresh.SetEnabled(false);
    Advance(c.gapMs);
    W().OnDrawWidget();
    ideal.Sleep(c.skippedMs);
    EXPECT_EQ(W().Stars, ideal.RunTo(os.Loop().ElapsedMs())) << "a gap of " << c.gapMs << " ms";
  }
}

TEST_F(AppStars, RandomStaysInItsRange) {
  Start();
  EXPECT_EQ(W().Random(0), 0);
  for (const int range : {1, 3, 255}) {
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int value = W().Random(range);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, range);
      seen.insert(value);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), range) << "every value of 0.." << range - 1 << " comes up";
  }
}

TEST_F(AppStars, KeepCyclingWhileHidden) {
  Start();
  Advance(220);
  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_FALSE(os.Window().Visible());
  // Hidden, the widget wakes once a second, and each wake runs the 40 steps due.
  for (int step = 0; step < 20; ++step) {
    const StarSlots before = W().Stars;
    Advance(1000);
    for (int i = 0; i < kStarCount; ++i) {
      const auto at = static_cast<std::size_t>(i);
      EXPECT_NE(W().Stars[at], before[at]) << "slot " << i << " at step " << step;
    }
  }
}

TEST_F(AppStars, KeepCyclingUndrawnWithShowStarsUnchecked) {
  Start();
  ChooseFromTrayMenu({"Settings", "Show Stars"});
  ASSERT_FALSE(W().ShowRandomStars1->Checked());
  for (int step = 0; step < 10; ++step) {
    const StarSlots before = W().Stars;
    Advance(220);
    EXPECT_NE(W().Stars, before);
    EXPECT_TRUE(RegionIs(os.Window().LastFrame().picture, {0, 0, 200, 300},
                         [](int, int) { return Bgra{255, 250, 240, 255}; }))
        << "step " << step;
  }
}

TEST_F(AppStars, DrawnOnlyWhereThePictureIsOpaque) {
  // Left half at alpha 150 (not opaque enough), right half opaque.
  os.AddSkin("snow", MakeRgbaPng(200, 300, [](int x, int) {
               return Rgba{255, 255, 255, static_cast<std::uint8_t>(x < 100 ? 150 : 255)};
             }));
  Start();
  const Surface& skin = *W().bmpSkin;
  bool starOverTheLeftHalf = false;
  bool starDrawn = false;
  for (int step = 0; step < 20; ++step) {
    Advance(220);
    for (const TStarSlot& s : W().Stars) starOverTheLeftHalf |= s.X < 90 && s.Brightness > 0;
    const Surface& frame = os.Window().LastFrame().picture;
    // A star of 20 x 20 centred at column 100 or beyond reaches back to column 90.
    EXPECT_TRUE(RegionIs(frame, {0, 0, 90, 300}, [&](int x, int y) { return PixelOf(skin, x, y); }))
        << "step " << step;
    starDrawn |= !RegionIs(frame, {100, 0, 200, 300}, [&](int x, int y) { return PixelOf(skin, x, y); });
  }
  EXPECT_TRUE(starOverTheLeftHalf) << "the check needs a star placed over the left half";
  EXPECT_TRUE(starDrawn);
}

TEST_F(AppStars, PositionsOutsideASmallerRestoredSkinAreNotDrawn) {
  Start();
  Advance(220);
  ChooseFromTrayMenu({"Show/Hide"});
  // Replaced on disk while hidden: the show reloads it without restarting the stars.
  os.AddSkin("snow", MakeOpaquePng(20, 20, {0, 0, 255, 255}));
  const StarSlots stars = W().Stars;
  bool outside = false;
  for (const TStarSlot& s : stars) outside |= s.X >= 140 || s.Y >= 42;
  ASSERT_TRUE(outside) << "the check needs a star beyond the new picture";
  const std::int64_t frames = os.Window().FrameCount();

  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  EXPECT_EQ(W().Stars, stars);
  EXPECT_EQ(os.Window().LastFrame().picture.Height(), 42);
  EXPECT_TRUE(MessageTexts().empty());
  Advance(220);
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace pinewick::testing

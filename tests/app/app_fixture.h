#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/pixels.h"
#include "support/platform.h"

namespace pinewick::testing {

using Rgba = std::array<std::uint8_t, 4>;

// An 8-bit RGBA PNG file whose pixel (x, y) is `pixel(x, y)`.
std::vector<std::uint8_t> MakeRgbaPng(int width, int height, const std::function<Rgba(int, int)>& pixel);
// One colour everywhere, fully opaque.
std::vector<std::uint8_t> MakeOpaquePng(int width, int height, Rgba colour);

// Every pixel of `area` (which must lie inside the picture) against
// expected(x, y); the failure names the first pixel that differs and counts them.
::testing::AssertionResult RegionIs(const Surface& picture, platform::Rect area,
                                    const std::function<Bgra(int, int)>& expected);

// The whole program on the test platform: the files beside the executable
// (skins "snow" 200 x 300 and "white" 120 x 160, a 20 x 20 star, the sound
// "JingleBells" of 6 s), the clock on 15 December 2026 at 10:20:30.
class AppTest : public ::testing::Test {
 protected:
  AppTest();

  // Program start up to the first show, as the message loop begins.
  void Start();
  // The message loop's end: the window is destroyed, the icon removed.
  void Finish();
  // The program ends and starts again on the same platform (registry, files).
  void Restart();
  // The program ends (Finish) and is gone; Start() begins another.
  void Stop();
  // True once Start() has run.
  bool Started() const { return program_ != nullptr; }
  TfrmOrvelCountdownClock& W() { return *program_->MainWindow(); }
  Program& P() { return *program_; }

  // Virtual time passes; timers tick.
  void Advance(std::int64_t ms) { os.Loop().Advance(ms); }
  // Chooses a menu entry by its captions, through a right click on the icon.
  void ChooseFromTrayMenu(std::vector<std::string> path);

  // Sound files opened while `ms` pass, in steps of `stepMs`.
  int SoundOpeningsDuring(std::int64_t ms, std::int64_t stepMs);

  std::string RegistryText(const std::string& valueName);
  std::vector<std::string> MessageTexts();
  // Every registry key the program opened has been closed, each exactly once.
  void ExpectNoOpenRegistryKeys();

  static constexpr const char* kSettingsKey = "Software\\Quillmark\\Pinewick\\MainForm";
  static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

  TestPlatform os;

 private:
  std::unique_ptr<Program> program_;
};

}  // namespace pinewick::testing

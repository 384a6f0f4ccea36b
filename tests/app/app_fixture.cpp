/*
 * Runs the program on a simulated platform and lets tests drive it and look at the results. The
 * constructor fills the platform before any program exists, Start builds a program on the
 * platform's table, and Stop finishes and destroys it while the platform stays, which is how the
 * registry and files outlive a restart. Checks read what the platform has recorded, and the
 * picture helpers make PNG data and compare surfaces pixel by pixel.
 */
#include "app/app_fixture.h"

#include "support/png_writer.h"

namespace pinewick::testing {

std::vector<std::uint8_t> MakeRgbaPng(int width, int height, const std::function<Rgba(int, int)>& pixel) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < height; ++y) {
    // PNG wants a filter byte ahead of each row, so a row 20 pixels wide takes 81 bytes.
    rows.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      rows.insert(rows.end(), p.begin(), p.end());
    }
  }
  // 8 bits per channel and colour type 6, which is RGBA in PNG.
  return png_test::SimplePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 8, 6, rows);
}

std::vector<std::uint8_t> MakeOpaquePng(int width, int height, Rgba colour) {
  return MakeRgbaPng(width, height, [colour](int, int) { return colour; });
}

::testing::AssertionResult RegionIs(const Surface& picture, platform::Rect area,
                                    const std::function<Bgra(int, int)>& expected) {
  // Right and bottom are exclusive, so an area as large as the picture passes. The test comes
  // before any pixel is read.
  if (area.left < 0 || area.top < 0 || area.right > picture.Width() || area.bottom > picture.Height()) {
    return ::testing::AssertionFailure() << "area (" << area.left << ", " << area.top << ")-(" << area.right << ", "
                                         << area.bottom << ") outside a picture of " << picture.Width() << " x "
                                         << picture.Height();
  }
  int differing = 0;
  std::string first;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const Bgra actual = PixelOf(picture, x, y);
      const Bgra wanted = expected(x, y);
      if (actual == wanted) continue;
      // Only the first difference is spelled out, channels in Bgra order; later ones are just
      // counted.
      if (differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(actual[0]) + "," +
                std::to_string(actual[1]) + "," + std::to_string(actual[2]) + "," + std::to_string(actual[3]) +
                ", expected " + std::to_string(wanted[0]) + "," + std::to_string(wanted[1]) + "," +
                std::to_string(wanted[2]) + "," + std::to_string(wanted[3]);
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ; first " << first;
}

AppTest::AppTest() {
  os.Clock().SetNow({2026, 12, 15, 10, 20, 30, 0});
  os.AddSkin("snow", MakeOpaquePng(200, 300, {240, 250, 255, 255}));
  os.AddSkin("white", MakeOpaquePng(120, 160, {255, 255, 255, 255}));
  os.Files().AddFile(os.Files().ExecutableFolder() + "star.png", MakeRgbaPng(20, 20, [](int x, int y) {
                       // Column 10 and row 10 are opaque, 39 of the 400 pixels; the rest have the
                       // same colour at alpha 0.
                       const bool cross = x == 10 || y == 10;
                       return Rgba{255, 255, 200, static_cast<std::uint8_t>(cross ? 255 : 0)};
                     }));
  os.AddSound("JingleBells", 6000);
}

void AppTest::Start() {
  program_ = std::make_unique<Program>(os.Table());
  program_->Start();
}

// The program object stays after this, so a test can still examine it; Stop is what destroys it.
void AppTest::Finish() { program_->Finish(); }

void AppTest::Restart() {
  Stop();
  Start();
}

void AppTest::Stop() {
  Finish();
  program_.reset();
}

void AppTest::ChooseFromTrayMenu(std::vector<std::string> path) {
  // The choice is queued first, because the right click opens the menu and needs its answer before
  // it returns.
  os.Menus().ChooseNext(std::move(path));
  os.Tray().RightClick({500, 700});
}

int AppTest::SoundOpeningsDuring(std::int64_t ms, std::int64_t stepMs) {
  int openings = 0;
  // Whole steps only: 1000 ms in steps of 300 makes four steps and lets 1200 ms pass.
  for (std::int64_t done = 0; done < ms; done += stepMs) {
    const std::size_t before = os.Sound().Log().size();
    Advance(stepMs);
    // Starts at the log's length from before the step, so entries already there are not counted
    // again.
    for (std::size_t i = before; i < os.Sound().Log().size(); ++i) {
      if (os.Sound().Log()[i].rfind("open ", 0) == 0) ++openings;
    }
  }
  return openings;
}

std::string AppTest::RegistryText(const std::string& valueName) {
  const auto value = os.Registry().GetString(kSettingsKey, valueName);
  // The marker lets a test tell a missing value from an empty one.
  return value ? *value : "<missing>";
}

std::vector<std::string> AppTest::MessageTexts() {
  std::vector<std::string> texts;
  for (const auto& box : os.Dialogs().Boxes()) texts.push_back(box.text);
  return texts;
}

void AppTest::ExpectNoOpenRegistryKeys() {
  EXPECT_EQ(os.Registry().OpenHandleCount(), 0) << "registry keys left open";
  EXPECT_EQ(os.Registry().BadCloseCount(), 0) << "registry keys closed twice or never opened";
}

}  // namespace pinewick::testing

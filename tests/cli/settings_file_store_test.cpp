/*
 * Reads the stored countdown choice through a registry backed by a settings file on disk, and
 * compares the result with the expected choice. Each test writes its file, or leaves it out, in a
 * scratch folder and then calls ReadStoredChoice on it. Unusable values must lead to another
 * choice and not to an error.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "cli/stored_choice.h"
#include "platform/qt/registry.h"
#include "settings_file/scratch_folder.h"

// The choice read from a real settings file, as a user or the widget left it.

namespace pinewick::cli {
namespace {

// A damaged line costs only itself: the date and the yearly mark after it are still read. The
// escaped quotes in the name come back as plain ones.
TEST(StoredChoiceInSettingsFile, ReadsTheEventAndMarksAsWrittenByHand) {
  qt::ScratchFolder folder;
  const std::string path = folder / "Quillmark/Pinewick.conf";
  qt::WriteWholeFile(path,
                     "# Pinewick settings\n"
                     "[Software\\Quillmark\\Pinewick\\MainForm]\n"
                     "\"FormVersion\" = string \"0\"\n"
                     "\"Christmas1_Checked\" = string \"False\"\n"
                     "\"MyEvent1_Checked\" = string \"True\"\n"
                     "\"GreetOnTheDay1_Checked\" = string \"False\"\n"
                     "\"MyEventName\" = string \"Zo\xC3\xAB's \\\"day\\\"\"\n"
                     "this line is damaged and skipped\n"
                     "\"MyEventDate\" = string \"2027-05-03T18:30\"\n"
                     "\"MyEventEveryYear\" = string \"True\"\n");
  qt::SettingsFileRegistry registry(path);
  const CountdownChoice expected{{0, OwnEvent{"Zo\xC3\xAB's \"day\"", {2027, 5, 3, 18, 30}, true}}, false};
  EXPECT_EQ(ReadStoredChoice(registry), expected);
  // Reading has to close the keys it opens, or the count would stay above zero.
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST(StoredChoiceInSettingsFile, OddValuesFallBackToChristmas) {
  qt::ScratchFolder folder;
  const std::string path = folder / "Pinewick.conf";
  qt::WriteWholeFile(path,
                     "[Software\\Quillmark\\Pinewick\\MainForm]\n"
                     "\"MyEvent1_Checked\" = dword 1\n"
                     "\"NewYear1_Checked\" = string \"True\"\n"
                     "\"MyEventName\" = binary [54 72 69 70]\n"
                     "\"MyEventDate\" = string \"2027-02-30\"\n");
  qt::SettingsFileRegistry registry(path);
  // The event has a mark of the wrong type, a binary name and an impossible date, so the checked
  // New Year, tag 1, is used. With no greeting mark in the file, greeting is on.
  EXPECT_EQ(ReadStoredChoice(registry), (CountdownChoice{{1, std::nullopt}, true}));

  qt::WriteWholeFile(path,
                     "[Software\\Quillmark\\Pinewick\\MainForm]\n"
                     "\"MyEvent1_Checked\" = string \"True\"\n"
                     "\"MyEventName\" = string \"Trip\"\n"
                     "\"MyEventDate\" = string \"2027-02-30\"\n"
                     "\"MyEventEveryYear\" = string \"False\"\n");
  // The same registry object sees the rewritten file. The event is now properly checked and named,
  // but February 30 alone rules it out.
  EXPECT_EQ(ReadStoredChoice(registry), CountdownChoice{});
}

TEST(StoredChoiceInSettingsFile, AMissingFileIsChristmasAndStaysMissing) {
  qt::ScratchFolder folder;
  const std::string path = folder / "Quillmark/Pinewick.conf";
  qt::SettingsFileRegistry registry(path);
  EXPECT_EQ(ReadStoredChoice(registry), CountdownChoice{});
  EXPECT_TRUE(qt::ReadWholeFile(path).empty());
  // access returns 0 only for something that exists. Looking at the parent folder catches a read
  // that creates the path without writing the file.
  EXPECT_NE(access((folder / "Quillmark").c_str(), F_OK), 0) << "reading made the folder";
}

}  // namespace
}  // namespace pinewick::cli

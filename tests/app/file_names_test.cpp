/*
 * Runs tables of literal cases through JoinPath, ProgramName and IsPlainFileName, which work on
 * the text of a path. Each test loops over its own array and adds the input to the failure
 * message, so a wrong row is named and the rows after it still run.
 */
#include "app/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace pinewick {
namespace {

struct JoinCase {
  const char* folder;
  const char* name;
  const char* path;
};

TEST(JoinPath, PutsExactlyOneSeparatorBetween) {
  // A separator of either kind at the end is kept. A missing one is added as a backslash, except
  // after an empty folder.
  const JoinCase cases[] = {
      {"C:\\Program Files\\Pinewick\\", "skins", "C:\\Program Files\\Pinewick\\skins"},
      {"C:\\Program Files\\Pinewick", "skins", "C:\\Program Files\\Pinewick\\skins"},
      {"/opt/pinewick/", "star.png", "/opt/pinewick/star.png"},
      {"skins", "snow.png", "skins\\snow.png"},
      {"", "snow.png", "snow.png"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
}

struct NameCase {
  const char* path;
  const char* name;
};

TEST(ProgramName, IsTheFileNameWithoutFolderAndExtension) {
  // Only the last extension goes, so "pine.wick.exe" gives "pine.wick".
  const NameCase cases[] = {
      {"C:\\Tools\\widget.exe", "widget"},
      {"C:/Tools/pine.wick.exe", "pine.wick"},
      {"pinewick.exe", "pinewick"},
      {"C:\\Tools\\pinewick", "pinewick"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(ProgramName(c.path), c.name) << c.path;
}

struct PlainCase {
  const char* name;
  bool plain;
};

TEST(IsPlainFileName, RefusesAnythingThatWouldLeaveItsFolder) {
  // Device names are refused in either letter case and with an extension, but "com0" and "console"
  // are ordinary names.
  const PlainCase cases[] = {
      {"snow", true},        {"Snow Globe 2", true}, {"..\\snow", false}, {"skins/snow", false},
      {"C:snow", false},     {"..", false},          {".", false},        {"con", false},
      {"NUL.png", false},    {"com1", false},        {"lpt9.mp3", false}, {"com0", true},
      {"console", true},     {"aux .txt", false},
  };
  for (const PlainCase& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace pinewick

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// The manifest pinewick.exe carries, read back from the built program as the
// system's loader finds it. Wine takes every program as per-monitor aware,
// manifest or not, so only the declaration itself can be checked here.

namespace pinewick::win32 {
namespace {

// The RT_MANIFEST resource the loader reads at process start; empty when the
// module has none.
std::string ProcessManifestOf(HMODULE module) {
  // CREATEPROCESS_MANIFEST_RESOURCE_ID of type RT_MANIFEST, spelled as numbers: the
  // headers' macros are wide or narrow by UNICODE.
  const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  if (found == nullptr) return {};
  const HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

std::string ProgramManifest() {
  const HMODULE program =
      LoadLibraryExA(PINEWICK_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) {
    ADD_FAILURE() << "cannot open " << PINEWICK_PROGRAM << ": error " << GetLastError();
    return {};
  }
  std::string manifest = ProcessManifestOf(program);
  FreeLibrary(program);
  return manifest;
}

// The text between <tag ...> and </tag> after `from`; empty when either is missing.
std::string Inside(const std::string& text, const std::string& opening, const std::string& tag,
                   std::size_t from = 0) {
  const std::size_t start = text.find(opening, from);
  if (start == std::string::npos) return {};
  const std::size_t body = text.find('>', start);
  const std::size_t end = text.find("</" + tag + ">", body);
  if (body == std::string::npos || end == std::string::npos) return {};
  return text.substr(body + 1, end - body - 1);
}

// Where <name ...> opens in text, not a longer name that begins so; npos for none.
std::size_t Opening(const std::string& text, const std::string& name) {
  for (std::size_t at = text.find("<" + name); at != std::string::npos; at = text.find("<" + name, at + 1)) {
    const std::size_t after = at + 1 + name.size();
    if (after < text.size() && std::string(" \t\r\n>").find(text[after]) != std::string::npos) return at;
  }
  return std::string::npos;
}

// Both declarations sit in <application><windowsSettings>, each in its own
// namespace: a reader that knows only the older one skips the newer.
TEST(ProgramManifest, DeclaresPerMonitorPixelsPerInchAwarenessForOldAndNewSystems) {
  const std::string manifest = ProgramManifest();
  ASSERT_FALSE(manifest.empty()) << PINEWICK_PROGRAM << " has no manifest";
  const std::string application = Inside(manifest, "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\"",
                                         "application");
  const std::string settings = Inside(application, "<windowsSettings", "windowsSettings");
  ASSERT_FALSE(settings.empty()) << manifest;
  const struct {
    const char* element;
    const char* space;
    const char* value;
  } declarations[] = {
      {"dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2, PerMonitor"},
      {"dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true/pm"},
  };
  for (const auto& d : declarations) {
    const std::size_t at = Opening(settings, d.element);
    ASSERT_NE(at, std::string::npos) << d.element << " missing from\n" << settings;
    const std::string attributes = settings.substr(at, settings.find('>', at) - at);
    EXPECT_NE(attributes.find(std::string("xmlns=\"") + d.space + "\""), std::string::npos) << attributes;
    EXPECT_EQ(Inside(settings, attributes, d.element, at), d.value) << d.element;
  }
}

// The window tests meet the system as the program does: on Windows the
// manifest decides which pixels per inch a window is told.
TEST(ProgramManifest, TheseTestsRunUnderTheProgramsOwnManifest) {
  const std::string mine = ProcessManifestOf(GetModuleHandleA(nullptr));
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine, ProgramManifest());
}

}  // namespace
}  // namespace pinewick::win32

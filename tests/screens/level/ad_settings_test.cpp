/*
 * The settings lookup is tested at two levels: findSetting on text held in memory, and readSetting
 * on a real file in a temporary folder. The second test installs a headless backend first, because
 * it counts the log lines each refusal leaves there, and shuts the engine down at the end. It puts
 * one unsuitable thing after another at the same settings path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "screens/level/ad_settings.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AdSettings, TakesTheFirstNonEmptyValueOfTheKey) {
  struct Case {
    const char* text;
    const char* value;  // null: none found
  };
  // Line ends of both kinds are cut from the value while its spaces are kept, an empty value lets
  // the search go on, and a longer key, a key without "=" or a commented line does not match.
  const Case cases[] = {
      {"ad_unit_id=ca-app-1\n", "ca-app-1"},
      {"# comment\r\n\r\nad_unit_id=ca-app-2\r\n", "ca-app-2"},
      {"ad_unit_id=\nad_unit_id=later\n", "later"},
      {"ad_unit_id=\r\nother=1\nad_unit_id=last", "last"},
      {"ad_unit_id=first\nad_unit_id=second\n", "first"},
      {"ad_unit_id= spaced \n", " spaced "},
      {"ad_unit_ids=x\nad_unit_id\n#ad_unit_id=y\n", nullptr},
      {"ad_unit_id=\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The preset text shows that a failed search leaves the output untouched.
    std::string value = "unchanged";
    EXPECT_EQ(screens::findSetting(c.text, screens::kAdUnitIdKey, value), c.value != nullptr);
    EXPECT_EQ(value, c.value != nullptr ? c.value : "unchanged");
  }
}

TEST(AdSettings, AFileThatIsNotARegularFileOrTooLargeIsNotReadWithOneLogLine) {
  testing_world::TempDir dir;
  engine::HeadlessBackend backend;
  engine::install(backend.platform(), {dir.path(), ""});
  const std::string settings = dir.file(screens::kSettingsFile);
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a link to an endless device",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a file over the limit, its value last",
       [](const std::string& path) {
         // The "#" run alone fills the limit, so the entry lies wholly beyond it; a reader that
         // ignored the limit would return "late".
         testing_world::TempDir::writeFile(
             path, std::string(screens::kMaxSettingsBytes, '#') + "\nad_unit_id=late\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left a link or a folder here; remove_all deletes either, and the
    // link's target stays.
    std::filesystem::remove_all(settings);
    c.make(settings);
    backend.clearEvents();
    std::string value;
    EXPECT_FALSE(screens::readSetting(dir.path(), screens::kAdUnitIdKey, value));
    EXPECT_TRUE(value.empty());
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find(screens::kSettingsFile), std::string::npos);
  }
  {
    // Opening a named pipe for reading can wait forever for a writer, so this case also checks
    // that the reader returned without being rescued.
    testing_world::StalledPipe pipe(settings);
    std::string value;
    EXPECT_FALSE(screens::readSetting(dir.path(), screens::kAdUnitIdKey, value));
    EXPECT_FALSE(pipe.rescued()) << "the settings reader blocked on a named pipe";
  }
  engine::shutdown();
}

}  // namespace

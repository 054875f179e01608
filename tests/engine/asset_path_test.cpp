/*
 * Runs a table of asset names through resolveAssetPath with the root "assets" and checks both the
 * path and the log: an accepted name logs nothing, a refused one logs exactly one line. The
 * headless backend is installed before the first case because it captures those lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/asset_path.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"

namespace {

TEST(AssetPath, ResolvesNamesInsideTheRootAndRefusesTheRestWithOneLine) {
  struct Case {
    // A std::string, not a char pointer, so that the last two names keep the bytes after their
    // NUL.
    std::string name;
    const char* resolved;  // null: refused
  };
  const Case cases[] = {
      {"bg.png", "assets/bg.png"},
      {"fx/spark.png", "assets/fx/spark.png"},
      {"..png", "assets/..png"},
      {"a..b/c.png", "assets/a..b/c.png"},
      {"", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\server\\share.png", nullptr},
      {"C:/x.png", nullptr},
      {"..", nullptr},
      {"../outside.png", nullptr},
      {"a/../../b.png", nullptr},
      {"a\\..\\b.png", nullptr},
      // The C library stops at the NUL: this would open the asset folder's parent.
      {std::string("..\0/x.png", 9), nullptr},
      {std::string("ok.png\0../../x", 14), nullptr},
  };
  engine::HeadlessBackend backend;
  engine::install(backend.platform(), {"", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    // Clearing per case ties the single expected line to this name.
    backend.clearEvents();
    std::string path;
    const bool ok = engine::resolveAssetPath("assets", c.name, path);
    EXPECT_EQ(ok, c.resolved != nullptr);
    if (c.resolved != nullptr) {
      EXPECT_EQ(path, c.resolved);
      EXPECT_TRUE(backend.logLines().empty());
    } else {
      ASSERT_EQ(backend.logLines().size(), 1u);
      // rfind from position 0 can match only at the start, so this tests a prefix.
      EXPECT_EQ(backend.logLines()[0].rfind("asset: refused", 0), 0u) << backend.logLines()[0];
    }
  }
  engine::shutdown();
}

}  // namespace

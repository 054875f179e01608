// The desktop player's command line and where it keeps progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "hosts/desktop/play_options.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// The arguments go in without a program name, so index 0 is already the first option. The
// const_cast only meets the char** signature: the callers pass string literals, which the parser
// must not write to.
bool parse(std::vector<const char*> args, desktop::PlayOptions& out, std::string& error) {
  return desktop::parsePlayOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                                   out, error);
}

// Apart from assets and store, the values given here differ from the defaults checked below, so an
// option that was parsed but not stored would show.
TEST(PlayOptions, ReadsEveryOption) {
  desktop::PlayOptions options;
  std::string error;
  ASSERT_TRUE(
      parse({"--size", "1280x720", "--assets", "pack", "--store", "save", "--frames", "3",
             "--renderer", "opengl", "--redraw", "always", "--audio", "wait", "--keep-running"},
            options, error));
  EXPECT_EQ(options.width, 1280);
  EXPECT_EQ(options.height, 720);
  EXPECT_EQ(options.assets, "pack");
  EXPECT_EQ(options.store, "save");
  EXPECT_EQ(options.frames, 3);
  EXPECT_EQ(options.renderer, engine::sdl::RendererChoice::OpenGL);
  EXPECT_TRUE(options.redraw_every_frame);
  EXPECT_EQ(options.audio, desktop::AudioOpening::Wait);
  EXPECT_TRUE(options.keep_running);
  desktop::PlayOptions defaults;
  // An empty list is a valid command line: the count is 0 and data() may be null, so the parser
  // must not read the array.
  ASSERT_TRUE(parse({}, defaults, error));
  EXPECT_EQ(defaults.width, 0);  // fitted to the display
  EXPECT_EQ(defaults.height, 0);
  // A negative count marks "no limit given". It cannot come from the command line, because
  // "--frames -1" is refused below.
  EXPECT_LT(defaults.frames, 0);
  EXPECT_EQ(defaults.renderer, engine::sdl::RendererChoice::Auto);
  EXPECT_FALSE(defaults.redraw_every_frame);
  EXPECT_EQ(defaults.audio, desktop::AudioOpening::Background);
  EXPECT_FALSE(defaults.keep_running);
}

TEST(PlayOptions, RefusesBadArguments) {
  // Beyond malformed text, the list holds numbers that overflow. 4294967360 is 2^32 + 64, so cut
  // down to 32 bits it would pass for a width of 64. Twenty nines do not fit in 64 bits either. A
  // leading sign is refused even where the number itself would be usable, as in "+3".
  const std::vector<std::vector<const char*>> bad = {{"--size"},
                                                     {"--size", "1280"},
                                                     {"--size", "0x0"},
                                                     {"--size", "1280x720x3"},
                                                     {"--size", "-5x9"},
                                                     {"--size", "+1280x+720"},
                                                     {"--size", "4294967360x768"},
                                                     {"--frames", "many"},
                                                     {"--frames", "-1"},
                                                     {"--frames", "+3"},
                                                     {"--frames", "99999999999999999999"},
                                                     {"--store"},
                                                     {"--fullscreen"},
                                                     {"level1"},
                                                     {"--renderer", "vulkan"},
                                                     {"--renderer"},
                                                     {"--redraw", "never"},
                                                     {"--audio", "loud"}};
  for (const auto& args : bad) {
    desktop::PlayOptions options;
    std::string error;
    // args[0] is printed on failure, so every entry of the list needs at least one argument.
    EXPECT_FALSE(parse(args, options, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    // A refused value leaves the option's default.
    EXPECT_EQ(options.width, 0) << args[0];
    EXPECT_LT(options.frames, 0) << args[0];
  }
}

TEST(PlayOptions, StoreLivesInTheUserDataFolder) {
  sdl_tests::TempDir dir;
  const sdl_tests::ScopedEnv xdg("XDG_DATA_HOME", dir.file("data").c_str());
  const sdl_tests::ScopedEnv home("HOME", dir.path().c_str());
  // The folder check that follows depends on this call: nothing in the test creates
  // "data/hidden-objects", so asking for the path has to make the folder.
  EXPECT_EQ(desktop::defaultStorePath(), dir.file("data") + "/hidden-objects/progress");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("data") + "/hidden-objects"));

  // A relative XDG_DATA_HOME is invalid by the XDG rules: ~/.local/share is used instead.
  xdg.set("relative");
  EXPECT_EQ(desktop::defaultStorePath(), dir.path() + "/.local/share/hidden-objects/progress");
}

}  // namespace

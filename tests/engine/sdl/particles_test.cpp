// Particle effects through the real backend: the pack's description files emit and draw
// with their blend functions; missing, empty, truncated files and texture names that leave
// the asset folder each give one log line and never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/texture_cache.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

class SdlParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"hint_position.plist", "small_obj.plist", "bg_particle.plist", "particle.png"}) {
      std::filesystem::copy_file(std::string(HO_ASSET_DIR) + "/" + name, dir_.file(name));
    }
    std::string error;
    backend_ = sdl_tests::installOffscreen({200, 200}, dir_.path(), log_, error);
    ASSERT_NE(backend_, nullptr) << error;
  }
  void TearDown() override { engine::shutdown(); }

  // Runs `file` at the centre of an otherwise black scene for half a second.
  engine::ParticleSystem* run(const std::string& file) {
    auto scene = engine::Scene::create();
    auto* emitter = scene->addChild(engine::ParticleSystem::create(file, 7));
    emitter->setPosition(100, 100);
    engine::director().runWithScene(std::move(scene));
    for (int i = 0; i < 30; ++i) engine::director().frame(1.0 / 60);
    return emitter;
  }
  // The text of a pack file copied into the test's folder.
  std::string packFile(const std::string& name) const {
    std::ifstream in(dir_.file(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int litPixels() {
    int lit = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const sdl_tests::Pixel p = sdl_tests::pixelAt(backend_->surface(), x, y);
        lit += (p.r + p.g + p.b) > 30 ? 1 : 0;
      }
    }
    return lit;
  }

  sdl_tests::TempDir dir_;
  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
};

TEST_F(SdlParticlesTest, ThePacksEffectsEmitAndGlow) {
  for (const char* file : {"hint_position.plist", "small_obj.plist"}) {
    engine::ParticleSystem* emitter = run(file);
    EXPECT_GT(emitter->particleCount(), 5u) << file;
    EXPECT_EQ(emitter->config().blend_dst, engine::kBlendOne) << file;  // additive
    EXPECT_GT(litPixels(), 100) << file;
  }
  // The hint marker keeps its particles close: additive light piles up at its centre.
  run("hint_position.plist");
  const sdl_tests::Pixel centre = sdl_tests::pixelAt(backend_->surface(), 100, 100);
  EXPECT_GT(centre.r + centre.g + centre.b, 400);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SdlParticlesTest, BrokenFilesEmitNothingAfterOneLine) {
  dir_.write("empty.plist", std::string());
  dir_.write("truncated.plist",
             std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxPar"));
  for (const char* file : {"missing.plist", "empty.plist", "truncated.plist"}) {
    log_.lines.clear();
    engine::ParticleSystem* emitter = run(file);
    EXPECT_EQ(emitter->particleCount(), 0u) << file;
    EXPECT_EQ(litPixels(), 0) << file;
    EXPECT_EQ(log_.count(file), 1) << file;
  }
}

TEST_F(SdlParticlesTest, TextureNamesOutsideTheAssetFolderAreRefused) {
  std::string text = packFile("hint_position.plist");
  const std::string original = "<string>particle.png</string>";
  ASSERT_NE(text.find(original), std::string::npos);
  for (const char* bad : {"/etc/hostname", "../particle.png", "sub/../../particle.png"}) {
    std::string changed = text;
    changed.replace(changed.find(original), original.size(),
                    std::string("<string>") + bad + "</string>");
    dir_.write("bad.plist", changed);
    log_.lines.clear();
    engine::ParticleSystem* emitter = run("bad.plist");
    EXPECT_EQ(log_.count("refused"), 1) << bad;
    // The refused image is never read: whatever is drawn is the checker placeholder.
    if (emitter->texture() != nullptr) {
      EXPECT_TRUE(emitter->texture()->placeholder) << bad;
    }
  }
}

// A description file that embeds an image over the cap gets the placeholder and one line; the
// image is never decoded: a valid 24000 x 24000 PNG (small on disk: rows of zeros), and GIFs
// whose large frame sits behind a stray byte or behind a first frame that does not decode.
TEST_F(SdlParticlesTest, AnEmbeddedImageOverTheSizeCapIsNeverDecoded) {
  using sdl_tests::gifFile;
  using sdl_tests::gifFrame;
  std::vector<std::uint8_t> stray = {0x00};
  const std::vector<std::uint8_t> big = gifFrame(20000, 20000);
  stray.insert(stray.end(), big.begin(), big.end());
  std::vector<std::uint8_t> dropped = gifFrame(16, 16, 13);
  const std::vector<std::uint8_t> bigger = gifFrame(46000, 46000);
  dropped.insert(dropped.end(), bigger.begin(), bigger.end());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    const char* line;
  };
  const Case cases[] = {
      {"png", sdl_tests::zeroPng(24000, 24000), "is 24000x24000 pixels, more than 8192 a side"},
      {"gif, a stray byte", gifFile(16, 16, stray), "is 20000x20000 pixels, more than 8192 a side"},
      {"gif, a dropped frame", gifFile(16, 16, dropped),
       "is 46000x46000 pixels, more than 8192 a side"},
  };
  const std::string pack = packFile("hint_position.plist");
  const std::string key = "<key>textureFileName</key>";
  ASSERT_NE(pack.find(key), std::string::npos);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.lines.clear();
    std::string text = pack;
    const std::string embedded = sdl_tests::base64(sdl_tests::gzipStored(c.image));
    text.insert(text.find(key), "<key>textureImageData</key><string>" + embedded + "</string>");
    const std::string file = "huge_image" + std::to_string(n++) + ".plist";
    dir_.write(file, text);
    engine::ParticleSystem* emitter = run(file);
    ASSERT_NE(emitter->texture(), nullptr);
    EXPECT_TRUE(emitter->texture()->placeholder);
    EXPECT_TRUE(emitter->texture()->bytes.empty());
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(c.line), std::string::npos) << log_.lines[0];
  }
}

}  // namespace

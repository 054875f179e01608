/*
 * Checks particle systems as nodes in a running scene: reading a plist, finding a texture,
 * emitting, drawing, stopping and starting again. The fixture writes small plists and an image
 * header into its own asset folder, then starts a test world on that folder with one layer. Tests
 * add a system to the layer, step frames, and read back particle counts, render items and log
 * lines. Expected counts follow from 50 particles living one second, which gives 50 births a
 * second against 60 frames a second. The last test has no world and calls update itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::ParticleSystem;

// A 2 x 3 PNG, gzip-compressed (`gzip -9 -n`) and Base64-encoded, as particle tools embed it.
constexpr const char* kEmbeddedPng =
    "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0kxAzMzBBiR3vrrXCKQEPV0cQyrm\n"
    "JP84f+CDfIukgQTDwkrur75HZrEDJRk8Xf1c1jklNAEA0IYZZ0oAAAA=\n";

// The start of a PNG file: enough for an image loader to read the size.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit length of 8 is needed because the literal holds zero bytes; as a plain C string
  // it would end at the first one. 0x0d is the chunk length, 13: width and height at four bytes
  // each plus the five bytes added below.
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (std::uint32_t v : {w, h}) {
    // PNG stores sizes with the high byte first, so 8 becomes 00 00 00 08.
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  }
  // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace. The text ends
  // here at 29 bytes, with no checksum or pixel data.
  s += std::string("\x08\x06\0\0\0", 5);
  return s;
}

// Builds a valid effect around the given entries. They go last in the dictionary on purpose: a
// repeated key takes its last value, so a test can override a shared entry, and a key left without
// a value spoils the whole file.
std::string particlePlist(const std::string& extra) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>maxParticles</key><integer>50</integer>"
         "<key>particleLifespan</key><real>1</real>"
         "<key>duration</key><real>-1</real>"
         "<key>speed</key><real>60</real>"
         "<key>angleVariance</key><real>180</real>"
         "<key>startParticleSize</key><real>8</real>"
         "<key>finishParticleSize</key><real>-1</real>"
         "<key>blendFuncSource</key><integer>770</integer>"
         "<key>blendFuncDestination</key><integer>1</integer>" +
         extra + "</dict></plist>\n";
}

struct ParticleSystemTest : ::testing::Test {
  fs::path assets;
  std::unique_ptr<testing_world::TestWorld> world;
  // Borrowed: the scene owns the layer and the world owns the scene, so this pointer is valid only
  // until TearDown resets the world.
  engine::Layer* layer = nullptr;

  void SetUp() override {
    // The test name and process id keep tests that run at the same time out of each other's files.
    assets = fs::temp_directory_path() /
             ("ho_particles_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets);
    write("spark.png", pngHeader(8, 8));
    write("fire.plist", particlePlist("<key>textureFileName</key><string>spark.png</string>"));
    write("embedded.plist", particlePlist("<key>textureFileName</key><string>none.png</string>"
                                          "<key>textureImageData</key><string>" +
                                          std::string(kEmbeddedPng) + "</string>"));
    write("bad_image.plist", particlePlist("<key>textureFileName</key><string>spark.png</string>"
                                           "<key>textureImageData</key><string>AAAA</string>"));
    write("escape.plist", particlePlist("<key>textureFileName</key><string>../x.png</string>"));
    write("absolute.plist", particlePlist("<key>textureFileName</key><string>/x.png</string>"));
    // A second speed key with no value before the dictionary closes, which the parser refuses.
    write("broken.plist", particlePlist("<key>speed</key>"));
    write("array.plist", "<plist><array/></plist>");
    write("bad_blend.plist", particlePlist("<key>textureFileName</key><string>spark.png</string>"
                                           "<key>blendFuncSource</key><integer>5</integer>"));
    world = std::make_unique<testing_world::TestWorld>(engine::Size{1024, 768}, assets.string());
    auto scene = engine::Scene::create();
    // addChild hands back the raw pointer, which has to be taken before the scene is moved into
    // the world.
    layer = scene->addChild(std::make_unique<engine::Layer>());
    world->runScene(std::move(scene));
    // Drops what start-up recorded, so that tests can count log lines from zero.
    world->backend().clearEvents();
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(assets);
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. Binary mode matters for the PNG signature, which contains both
    // line-ending bytes.
    std::ofstream(assets / name, std::ios::binary) << text;
  }
  // Picks a system's particles out of the whole render list by comparing texture pointers. Two
  // systems sharing a texture would be counted together, so callers keep one system in the scene.
  std::vector<engine::RenderItem> particleItems(const ParticleSystem* ps) {
    std::vector<engine::RenderItem> items;
    for (const engine::RenderItem& item : world->director().buildRenderList().items()) {
      if (item.kind == engine::RenderItem::Kind::Image && item.texture == ps->texture()) {
        items.push_back(item);
      }
    }
    return items;
  }
};

TEST_F(ParticleSystemTest, EmitsFromItsWorldPositionAndDrawsEveryParticle) {
  engine::Node* parent = layer->addChild(engine::Node::create());
  parent->setPosition(100, 50);
  parent->setScale(2);
  ParticleSystem* ps = parent->addChild(ParticleSystem::create("fire.plist"));
  // 100 + 2 × 10 = 120 and 50 + 2 × 20 = 90.
  ps->setPosition(10, 20);  // world (120, 90) under the parent's scale
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->config().max_particles, 50);
  ASSERT_NE(ps->texture(), nullptr);
  EXPECT_FALSE(ps->texture()->placeholder);
  EXPECT_EQ(ps->texture()->size, (engine::Size{8, 8}));

  world->frames(1);
  ASSERT_EQ(ps->particleCount(), 0u);  // 50 a second: the first is owed after 1/50 s
  // Two frames are 0.033 s, past the 0.02 s at which the first particle is due. It is read in its
  // birth frame, so it still sits exactly on the emitter.
  world->frames(1);
  ASSERT_EQ(ps->particleCount(), 1u);
  EXPECT_EQ(ps->emitter().position(0), (engine::Point{120, 90}));

  world->frames(58);
  // 60 frames make one second, so about 50 are alive; 45 leaves room for rounding and for the
  // first ones expiring.
  EXPECT_GE(ps->particleCount(), 45u);
  std::vector<engine::RenderItem> items = particleItems(ps);
  ASSERT_EQ(items.size(), ps->particleCount());
  for (const engine::RenderItem& item : items) {
    EXPECT_EQ(item.blend_src, engine::kBlendSrcAlpha);
    EXPECT_EQ(item.blend_dst, engine::kBlendOne);
    // Still the starting size late in life, so the finish size of -1 means no change rather than
    // shrinking.
    EXPECT_FLOAT_EQ(item.size.width, 16);  // 8 pixels under a scale of 2
    // Speed 60 (120 scaled) for at most a second.
    EXPECT_LE(std::hypot(item.center.x - 120, item.center.y - 90), 121);
  }
  EXPECT_TRUE(world->backend().logLines().empty());
}

TEST_F(ParticleSystemTest, ParticlesDoNotFollowTheNodeAfterBirth) {
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("fire.plist", 5));
  ps->setPosition(300, 300);
  world->frames(2);
  ASSERT_EQ(ps->particleCount(), 1u);
  engine::Point born = ps->emitter().position(0);
  ps->setPosition(900, 100);
  world->frames(1);
  // At speed 60 a particle covers about 1 unit in a frame, while the node jumped about 632. Index
  // 0 is still the first particle even though a second one is born in this frame.
  EXPECT_LT(std::hypot(ps->emitter().position(0).x - born.x, ps->emitter().position(0).y - born.y),
            2);
}

TEST_F(ParticleSystemTest, NodeOpacityAndColourTintTheParticles) {
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("fire.plist"));
  ps->setOpacity(128);
  ps->setColor({255, 0, 255});
  world->frames(10);
  // Ten frames give about eight particles. The plist sets no colours, so the node's opacity and
  // tint arrive unchanged.
  std::vector<engine::RenderItem> items = particleItems(ps);
  ASSERT_FALSE(items.empty());
  for (const engine::RenderItem& item : items) {
    EXPECT_EQ(item.opacity, 128);  // particle alpha 1 by default
    EXPECT_EQ(item.color, (engine::Color3B{255, 0, 255}));
  }
}

TEST_F(ParticleSystemTest, SameSeedRepeatsAndStopAndResetWork) {
  // Both systems share the seed, the position and the frames they live through, so their particles
  // must match one by one.
  ParticleSystem* a = layer->addChild(ParticleSystem::create("fire.plist", 42));
  ParticleSystem* b = layer->addChild(ParticleSystem::create("fire.plist", 42));
  world->frames(30);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (std::size_t i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->emitter().position(i), b->emitter().position(i));
  }
  a->stopSystem();
  EXPECT_FALSE(a->isActive());
  // 70 frames are 1.17 s, longer than the one-second lifespan, so particles alive at the stop have
  // expired. The other system has duration -1 and keeps emitting.
  world->frames(70);
  EXPECT_EQ(a->particleCount(), 0u);
  EXPECT_GT(b->particleCount(), 0u);
  a->resetSystem();
  EXPECT_TRUE(a->isActive());
  world->frames(10);
  EXPECT_GT(a->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, UnusableFilesLogOneLineAndEmitNothing) {
  // In turn: a file that does not exist, a key without a value, a root that is not a dictionary,
  // and a name that leaves the asset folder.
  for (const char* file : {"missing.plist", "broken.plist", "array.plist", "../fire.plist"}) {
    world->backend().clearEvents();
    ParticleSystem* ps = layer->addChild(ParticleSystem::create(file));
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->isActive()) << file;
    // A working effect would have about 25 particles by now. Counting log lines after these frames
    // also shows that the failure is not reported again on each frame.
    world->frames(30);
    EXPECT_EQ(ps->particleCount(), 0u) << file;
    ASSERT_EQ(world->backend().logLines().size(), 1u) << file;
    EXPECT_NE(world->backend().logLines()[0].find(file), std::string::npos)
        << world->backend().logLines()[0];
  }
}

TEST_F(ParticleSystemTest, UnsafeTextureNamesGetAPlaceholder) {
  for (const char* file : {"escape.plist", "absolute.plist"}) {
    world->backend().clearEvents();
    ParticleSystem* ps = layer->addChild(ParticleSystem::create(file));
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_TRUE(ps->texture()->placeholder) << file;
    EXPECT_TRUE(ps->texture()->path.empty());
    std::vector<std::string> lines = world->backend().logLines();
    ASSERT_FALSE(lines.empty()) << file;
    EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
    world->frames(10);
    EXPECT_GT(ps->particleCount(), 0u);  // the effect still runs, drawn with the placeholder
  }
}

TEST_F(ParticleSystemTest, EmbeddedImageIsDecompressedAndPreferred) {
  // The plist also names none.png, which the fixture does not write, so a 2 x 3 texture can come
  // only from the embedded data.
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("embedded.plist"));
  ASSERT_NE(ps->texture(), nullptr);
  EXPECT_FALSE(ps->texture()->placeholder);
  EXPECT_EQ(ps->texture()->size, (engine::Size{2, 3}));
  // Guards the index below. The second byte tells the formats apart: 'P' in a PNG, 0x8b in gzip.
  ASSERT_GE(ps->texture()->bytes.size(), 8u);
  EXPECT_EQ(ps->texture()->bytes[1], 'P');  // the PNG file itself, no longer gzip
  EXPECT_TRUE(world->backend().logLines().empty());
}

TEST_F(ParticleSystemTest, UndecodableEmbeddedImageFallsBackToTheFile) {
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("bad_image.plist"));
  // 8 x 8 is the size in spark.png, the file named beside the unusable data.
  EXPECT_EQ(ps->texture()->size, (engine::Size{8, 8}));
  EXPECT_FALSE(ps->texture()->placeholder);
  ASSERT_EQ(world->backend().logLines().size(), 1u);
  EXPECT_NE(world->backend().logLines()[0].find("textureImageData"), std::string::npos);
}

TEST_F(ParticleSystemTest, BadValuesAreNamedInOneLine) {
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("bad_blend.plist"));
  // The file gives blendFuncSource twice, 770 and then 5. The last value counts, so 5 is the one
  // refused.
  EXPECT_EQ(ps->config().blend_src, engine::kBlendSrcAlpha);
  ASSERT_EQ(world->backend().logLines().size(), 1u);
  EXPECT_NE(world->backend().logLines()[0].find("blendFuncSource"), std::string::npos);
}

TEST_F(ParticleSystemTest, ReplacedSceneTakesItsEmittersAlong) {
  ParticleSystem* ps = layer->addChild(ParticleSystem::create("fire.plist"));
  world->frames(10);
  EXPECT_GT(ps->particleCount(), 0u);
  auto next = engine::Scene::create();
  engine::Layer* next_layer = next->addChild(std::make_unique<engine::Layer>());
  ParticleSystem* fresh = next_layer->addChild(ParticleSystem::create("fire.plist"));
  world->director().replaceScene(std::move(next));
  // From here ps points at a destroyed node and must not be read; only the system in the new scene
  // is checked.
  world->advance(2.0);  // the fade ends and the old scene, with its emitter, is destroyed
  EXPECT_GT(fresh->particleCount(), 0u);
}

TEST(ParticleSystemWithoutEngine, StillRunsItsEmitter) {
  // Tools and benchmarks may simulate an effect with no engine installed.
  fs::path dir = fs::temp_directory_path() / ("ho_particles_bare_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "bare.plist")
      << particlePlist("<key>textureFileName</key><string>x.png</string>");
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process, so it is put back right after create. That
  // works because the plist has been read by then, and update needs no file.
  fs::current_path(dir);  // with no asset root, names resolve against the working folder
  auto ps = ParticleSystem::create("bare.plist", 3);
  fs::current_path(previous);
  EXPECT_EQ(ps->config().max_particles, 50);
  EXPECT_EQ(ps->texture(), nullptr);
  // Ten steps of 1/60 s owe about eight particles, although no texture was loaded.
  for (int i = 0; i < 10; ++i) ps->update(1.0 / 60.0);
  EXPECT_GT(ps->particleCount(), 0u);
  fs::remove_all(dir);
}

}  // namespace

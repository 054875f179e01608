// Damage-only frames, every item drawn clipped to what changed, put the same pixels as
// drawing every item: the game's title and level select, drawn by the software renderer frame after
// frame (particles, the pulsing play button, the entrance, a fade to the next screen, a page
// of cards sliding), at 1:1, with the frame presented scaled into a larger output and at
// full screen's scale, against a second renderer drawing each frame whole, compared pixel
// by pixel; and hand-made frames for the cases that matter (an item gone, an item moving
// under a front picture and a turned one, under a translucent fill over all of the output,
// a picture decoded in a damage-only frame, a damage over most of the output, a picture
// moving over no backdrop, the frame size, the presentation and the window's size changed).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/texture_cache.h"
#include "screens/levelselect/level_screen.h"
#include "screens/title/hello_world.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// An output and where the frame is presented in it (empty: unscaled at its top left).
struct Presentation {
  const char* name;
  engine::Size output;
  SDL_Rect area;
};

void PrintTo(const Presentation& presentation, std::ostream* out) {
  *out << presentation.name;
}

class DamageRepaintTest : public ::testing::TestWithParam<Presentation> {
 protected:
  static constexpr engine::Size kFrame{1024, 768};

  void SetUp() override {
    output_ = GetParam().output;
    area_ = GetParam().area;
    std::string error;
    cached_ = sdl_tests::installOffscreen(output_, HO_DEFAULT_ASSET_DIR, log_, error);
    ASSERT_NE(cached_, nullptr) << error;
    engine::director().setWindowSize(kFrame);
    whole_ = wholeDrawing(output_, error);
    ASSERT_NE(whole_, nullptr) << error;
    for (engine::sdl::SdlBackend* b : {cached_.get(), whole_.get()})
      b->renderer().setPresentation(area_);
  }
  // An offscreen output of `size` that draws every frame whole, to compare with.
  static std::unique_ptr<engine::sdl::SdlBackend> wholeDrawing(engine::Size size,
                                                               std::string& error) {
    engine::sdl::SdlBackend::Options options;
    options.size = size;
    options.asset_root = HO_DEFAULT_ASSET_DIR;
    options.audio = false;
    auto backend = engine::sdl::SdlBackend::create(options, error);
    if (backend != nullptr) backend->renderer().setDamageRepaint(false);
    return backend;
  }
  void TearDown() override {
    engine::shutdown();
    whole_.reset();
  }

  // Runs `n` frames; after each, the frame the director drew (or kept) must be the pixels
  // of the same list drawn whole. Counts the frames that drew only their damage.
  void framesMatch(int n, const char* what) {
    for (int i = 0; i < n; ++i) {
      engine::director().frame(1.0 / 60);
      whole_->renderer().render(engine::director().buildRenderList(), kFrame);
      if (cached_->renderer().damageOnlyLastFrame()) ++damage_only_frames_;
      if (cached_->renderer().holdsCopyBehind()) ++copy_frames_;
      ASSERT_TRUE(samePixels()) << what << ", frame " << i;
    }
  }
  bool samePixels() const {
    SDL_Surface* a = cached_->surface();
    SDL_Surface* b = whole_->surface();
    for (int y = 0; y < a->h; ++y) {
      const auto* row_a = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
      const auto* row_b = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
      if (std::memcmp(row_a, row_b, static_cast<std::size_t>(a->w) * 4) != 0) return false;
    }
    return true;
  }
  // Draws `items` as the next frame of `size` on both outputs; true when their pixels match.
  bool drawnAlike(const std::vector<engine::RenderItem>& items, engine::Size size = kFrame) {
    engine::RenderList list;
    for (const engine::RenderItem& item : items) list.push(item);
    list.setFrame(++list_frame_);
    cached_->renderer().render(list, size);
    whole_->renderer().render(list, size);
    return samePixels();
  }
  // A touch at a design point (origin top left), pressed and let go a frame later.
  void tap(engine::Point design) {
    const engine::Point at{design.x, kFrame.height - design.y};
    engine::director().queueTouch(engine::TouchPhase::Began, 0, at);
    framesMatch(1, "pressed");
    engine::director().queueTouch(engine::TouchPhase::Ended, 0, at);
  }

  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> cached_;
  std::unique_ptr<engine::sdl::SdlBackend> whole_;
  engine::Size output_;
  SDL_Rect area_{};
  int damage_only_frames_ = 0;
  int copy_frames_ = 0;              // frames after which a copy behind the button was held
  std::uint64_t list_frame_ = 5000;  // the frame number of drawnAlike's last list
};

INSTANTIATE_TEST_SUITE_P(
    Presentations, DamageRepaintTest,
    ::testing::Values(Presentation{"OneToOne", {1024, 768}, {0, 0, 0, 0}},
                      Presentation{"ScaledBetweenBars", {1600, 1000}, {133, 0, 1333, 1000}},
                      Presentation{"FullScreen", {1920, 1080}, {240, 0, 1440, 1080}}),
    [](const ::testing::TestParamInfo<Presentation>& p) { return p.param.name; });

TEST_P(DamageRepaintTest, TitleAndLevelSelectDrawTheSamePixelsAsDrawingEverything) {
  engine::director().runWithScene(HelloWorld::scene());
  framesMatch(150, "title: entrance, particles, pulsing button");
  EXPECT_GT(damage_only_frames_, 60);  // most of the title's frames draw only what changed
  framesMatch(120, "title: the button pulsing");
  EXPECT_GT(copy_frames_, 60);  // drawn over a copy of what lies behind it

  tap({760, 309});  // play
  for (int i = 0; i < 60 && !engine::director().isFading(); ++i) framesMatch(1, "play let go");
  ASSERT_TRUE(engine::director().isFading());
  framesMatch(90, "fade to level select");
  EXPECT_FALSE(engine::director().isFading());
  const int damage_frames = damage_only_frames_;
  framesMatch(60, "level select");
  EXPECT_GT(damage_only_frames_, damage_frames + 30);

  tap({950, 70});  // next page: the cards slide under the arrows
  framesMatch(90, "page turned");
}

// The level select screen started on its own, the output's presentation moved (drawn
// whole), and a redraw of an unchanged list (nothing to draw again).
TEST_P(DamageRepaintTest, AMovedPresentationIsDrawnWhole) {
  engine::director().runWithScene(Level_Screen::scene());
  framesMatch(30, "level select");
  EXPECT_GT(damage_only_frames_, 0);
  const SDL_Rect moved{0, 100, 1200, 900};
  for (engine::sdl::SdlBackend* b : {cached_.get(), whole_.get()})
    b->renderer().setPresentation(moved);
  engine::director().requestRedraw();
  framesMatch(1, "presentation moved");
  EXPECT_FALSE(cached_->renderer().damageOnlyLastFrame());
  framesMatch(30, "after the move");
  engine::director().requestRedraw();
  framesMatch(1, "redrawn unchanged");
  EXPECT_TRUE(cached_->renderer().damageOnlyLastFrame());
}

// Frames drawn apart (an idle screen drawn once a second) and one frame drawn over and over
// follow the output the last one left: after the first, each draws only its damage.
TEST_P(DamageRepaintTest, FramesDrawnApartOrAgainDrawOnlyTheirDamage) {
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  auto frameAt = [&](std::uint64_t frame, float x) {
    engine::RenderList list;
    list.push(sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768));
    list.push(sdl_tests::imageItem("particle.png", x, 100, 20, 20));
    list.setFrame(frame);
    renderer.render(list, kFrame);
    whole_->renderer().render(list, kFrame);
    EXPECT_TRUE(samePixels()) << "frame " << frame;
    return renderer.damageOnlyLastFrame();
  };
  EXPECT_FALSE(frameAt(60, 10.0f)) << "the first frame";
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(frameAt(60 * i, 10.0f * i)) << "once a second";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(frameAt(1000, 50)) << "the same frame again";
}

// A picture the renderer's own blit draws damages the pixels it lands on and no more: a
// 20 × 20 light moved clear of where it was damages its two places, 800 pixels at 1:1.
TEST_P(DamageRepaintTest, ABlitPictureDamagesThePixelsItLandsOn) {
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  auto draw = [&](float x) {
    EXPECT_TRUE(drawnAlike({sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768),
                            sdl_tests::imageItem("particle.png", x, 100, 20, 20)}))
        << "light at " << x;
  };
  draw(100);
  draw(140);
  ASSERT_TRUE(renderer.damageOnlyLastFrame());
  if (area_.w == 0) {
    EXPECT_EQ(renderer.damagedArea(), 800);
  } else {
    // Scaled: each place is the output pixels whose centres lie in the scaled light.
    const float scale = static_cast<float>(area_.h) / kFrame.height;
    const int side = static_cast<int>(20 * scale + 1);
    EXPECT_LE(renderer.damagedArea(), 2 * side * side);
  }
}

// Without a backdrop the damage starts from black, as a frame drawn whole does: a picture
// moving over nothing leaves no trail.
TEST_P(DamageRepaintTest, ADamageWithoutABackdropStartsFromBlack) {
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  for (int i = 0; i < 6; ++i) {
    engine::RenderList list;
    list.push(sdl_tests::imageItem("hint_btn.png", 200 + 30.0f * i, 300, 60, 60));
    list.setFrame(100 + static_cast<std::uint64_t>(i));
    renderer.render(list, kFrame);
    whole_->renderer().render(list, kFrame);
    EXPECT_TRUE(samePixels()) << "frame " << i;
    if (i > 0) {
      EXPECT_TRUE(renderer.damageOnlyLastFrame()) << "frame " << i;
    }
  }
}

// Hand-made frames drawn one after another, each the pixels of its whole redraw: a light
// moving under a translucent front picture and across a turned one (drawn whole wherever
// it is touched), under a translucent fill over all of the output, the light gone, a picture
// first drawn (decoded) in a damage-only frame, a damage over most of the output (drawn
// whole), the frame size changed.
TEST_P(DamageRepaintTest, DamageOnlyFramesCoverEveryChange) {
  using engine::RenderItem;
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  engine::Size size = kFrame;
  auto draw = [&](const std::vector<RenderItem>& items, const std::string& what) {
    EXPECT_TRUE(drawnAlike(items, size)) << what << ", frame " << list_frame_;
    return renderer.damageOnlyLastFrame();
  };
  const RenderItem background = sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768);
  const RenderItem front = sdl_tests::imageItem("pause_frame.png", 500, 400, 333.3f, 211.7f);
  RenderItem turned = sdl_tests::imageItem("hint_btn.png", 760, 300, 90, 90);
  turned.rotation = 20;
  auto light = [](float x, float y) {
    RenderItem item = sdl_tests::imageItem("hint_btn.png", x, y, 37.5f, 37.5f);
    item.blend_dst = engine::kBlendOne;
    item.opacity = 180;
    return item;
  };
  for (int i = 0; i < 3; ++i) draw({background, light(250, 390), front, turned}, "still");
  int damage_only = 0;
  for (int i = 0; i < 40; ++i) {
    // From left of the front picture, under it and its edge, across the turned picture.
    const float x = 250 + 15.3f * i, y = 390 - 2.7f * i;
    if (draw({background, light(x, y), front, turned}, "light at " + std::to_string(x)))
      ++damage_only;
  }
  EXPECT_GT(damage_only, 35);
  // A translucent fill over all of the output, in front of the moving light: blended clipped to the
  // damage alone.
  engine::RenderItem veil;
  veil.kind = engine::RenderItem::Kind::Fill;
  veil.center = {512, 384};
  veil.size = kFrame;
  veil.opacity = 128;
  draw({background, light(300, 300), front, turned, veil}, "veil came");
  for (int i = 0; i < 5; ++i) {
    const float x = 300 + 11.3f * i;
    EXPECT_TRUE(draw({background, light(x, 300), front, turned, veil}, "under the veil"));
  }
  EXPECT_FALSE(draw({background, light(360, 300), front, turned}, "veil gone"));
  EXPECT_TRUE(draw({background, front, turned}, "light gone"));
  const RenderItem star = sdl_tests::imageItem("star_1.png", 700, 400, 120, 120);
  ASSERT_FALSE(renderer.holdsTexture(*star.texture));
  EXPECT_TRUE(draw({background, front, turned, star}, "a picture decoded"));
  EXPECT_TRUE(renderer.holdsTexture(*star.texture));
  EXPECT_TRUE(draw({background, front}, "turned picture gone"));
  RenderItem shade = sdl_tests::imageItem("pause_frame.png", 512, 384, 1000, 740);
  EXPECT_FALSE(draw({background, front, shade}, "a shade over most of the output"));
  EXPECT_FALSE(draw({background, front}, "the shade gone"));  // as large a damage
  EXPECT_TRUE(draw({background, front, light(400, 200)}, "a light again"));
  size = {800, 600};
  EXPECT_FALSE(draw({background, front, light(300, 300)}, "frame size changed"));
  for (int i = 0; i < 5; ++i) draw({background, front, light(300 + 9.1f * i, 300)}, "smaller");
  EXPECT_TRUE(renderer.damageOnlyLastFrame());
}

// What an unchanged opaque picture hides is not drawn again: a light moving under a level's
// picture (opaque all over, shrunk) or under the middle of the title's panel (opaque within
// its rounded frame) damages nothing; one moving over them is drawn from the picture up;
// one crossing an edge, and one under a faded copy of the picture (which hides nothing),
// are drawn as before. Every frame is the pixels of its whole redraw.
TEST_P(DamageRepaintTest, WhatAnOpaquePictureHidesIsNotDrawnAgain) {
  using engine::RenderItem;
  engine::sdl::SdlRenderer& renderer = cached_->renderer();
  auto draw = [&](const std::vector<RenderItem>& items, const std::string& what) {
    EXPECT_TRUE(drawnAlike(items)) << what;
    // The damage's area, or -1 for a frame drawn whole.
    return renderer.damageOnlyLastFrame() ? renderer.damagedArea() : std::int64_t{-1};
  };
  const RenderItem background = sdl_tests::imageItem("BG1.png", 512, 384, 1024, 768);
  const RenderItem card = sdl_tests::imageItem("BG2.png", 300, 400, 310.5f, 232.9f);
  RenderItem faded = card;
  faded.opacity = 200;
  auto light = [](float x, float y) { return sdl_tests::imageItem("particle.png", x, y, 14, 14); };
  // The panel at its own size, where the title draws it.
  RenderItem title_panel = sdl_tests::imageItem("mainscreen_m.png", 367.2f, 409.9f, 0, 0);
  ASSERT_NE(title_panel.texture, nullptr);
  title_panel.size = title_panel.texture->size;
  const RenderItem right_card = sdl_tests::imageItem("BG2.png", 800, 400, 310.5f, 232.9f);
  draw({background, light(250, 400), card, right_card}, "first");
  draw({background, light(250, 400), card, right_card}, "again");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(draw({background, light(250 + 9.3f * i, 400 - 4.1f * i), card, right_card},
                   "under the card"),
              0);
  }
  for (int i = 1; i <= 5; ++i) {
    EXPECT_GT(draw({background, card, right_card, light(250 + 9.3f * i, 400)}, "over the card"), 0);
  }
  // From under the card out past its right edge.
  std::int64_t crossing = 0;
  for (int i = 0; i < 12; ++i)
    crossing += draw({background, light(390 + 3.1f * i, 400), card, right_card}, "at the edge");
  EXPECT_GT(crossing, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(draw({background, light(760 + 7.7f * i, 400), card, faded}, "under a faded card"), 0);
  }
  draw({background, light(360, 420), title_panel}, "the panel");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(draw({background, light(360 + 6.6f * i, 420), title_panel}, "under the panel"), 0);
  }
}

// A window of the software renderer resized after damage-only frames: its surface is made
// again, and the next frame is drawn whole on it.
TEST_P(DamageRepaintTest, AResizedWindowIsDrawnWhole) {
  engine::sdl::SdlBackend::Options options;
  options.target = engine::sdl::SdlBackend::Target::Window;
  options.renderer = engine::sdl::RendererChoice::Software;
  options.size = output_;
  options.resizable = true;
  options.asset_root = HO_DEFAULT_ASSET_DIR;
  options.audio = false;
  std::string error;
  auto window = engine::sdl::SdlBackend::create(options, error);
  ASSERT_NE(window, nullptr) << error;
  engine::sdl::SdlRenderer& renderer = window->renderer();
  renderer.setPresentation(area_);
  engine::director().runWithScene(HelloWorld::scene());
  auto frameMatches = [&](const char* what) {
    engine::director().frame(1.0 / 60);
    const engine::RenderList& list = engine::director().buildRenderList();
    renderer.render(list, kFrame);
    whole_->renderer().render(list, kFrame);
    SDL_Surface* shown = SDL_GetWindowSurface(window->window());
    ASSERT_NE(shown, nullptr);
    SDL_Surface* b = whole_->surface();
    ASSERT_EQ(shown->w, b->w);
    ASSERT_EQ(shown->h, b->h);
    for (int y = 0; y < b->h; ++y) {
      for (int x = 0; x < b->w; ++x) {
        Uint8 r1, g1, b1, r2, g2, b2;
        SDL_GetRGB(static_cast<const Uint32*>(shown->pixels)[y * shown->pitch / 4 + x],
                   shown->format, &r1, &g1, &b1);
        SDL_GetRGB(static_cast<const Uint32*>(b->pixels)[y * b->pitch / 4 + x], b->format, &r2, &g2,
                   &b2);
        ASSERT_TRUE(r1 == r2 && g1 == g2 && b1 == b2) << what << " at " << x << "," << y;
      }
    }
  };
  for (int i = 0; i < 150; ++i) frameMatches("before the resize: the entrance, then particles");
  EXPECT_TRUE(renderer.damageOnlyLastFrame());
  // Smaller, then the frame presented in the same area of it where it fits.
  const engine::Size smaller{output_.width - 64, output_.height - 48};
  SDL_SetWindowSize(window->window(), static_cast<int>(smaller.width),
                    static_cast<int>(smaller.height));
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  whole_.reset();
  whole_ = wholeDrawing(smaller, error);
  ASSERT_NE(whole_, nullptr) << error;
  const SDL_Rect inside{0, 0, static_cast<int>(smaller.width), static_cast<int>(smaller.height)};
  for (engine::sdl::SdlRenderer* r : {&renderer, &whole_->renderer()}) r->setPresentation(inside);
  frameMatches("resized");
  EXPECT_FALSE(renderer.damageOnlyLastFrame());
  for (int i = 0; i < 20; ++i) frameMatches("after the resize");
  EXPECT_TRUE(renderer.damageOnlyLastFrame());
}

}  // namespace

// The player's window around the game's fixed frame, on SDL's offscreen video driver: the
// frame is fitted to every window size with bars (drawn and for the mouse alike), full
// screen toggles with F11 and Alt+Enter and Escape leaves it, and an uncovered, resized or
// restored window is drawn again although nothing in the game changed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sprite.h"
#include "hosts/desktop/mouse_touches.h"
#include "hosts/desktop/player_window.h"
#include "tests/support/sdl/sdl_test_support.h"

namespace {

// The window ID has to be the real one, because the player's window ignores events of other
// windows. The two data fields carry the new size for a size change and stay 0 for events that
// have none.
SDL_Event windowEvent(SDL_Window* window, Uint8 what, int w = 0, int h = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = what;
  event.window.data1 = w;
  event.window.data2 = h;
  return event;
}

// The window ID is left at 0, so the shortcuts are expected to work without a match on the window.
SDL_Event keyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  return event;
}

// Fills the button member of the event union, so the type must be a button press or release, not a
// motion.
SDL_Event mouseEvent(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Gives each test its own backend, engine and player window, with one background picture already
// drawn. Tests feed events straight to window_ and then look at the backend, the window's
// transform or the count of drawn frames.
class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::sdl::SdlBackend::Options options;
    options.target = engine::sdl::SdlBackend::Target::Window;
    options.size = {1024, 768};
    options.audio = false;
    options.resizable = true;
    options.renderer = engine::sdl::RendererChoice::Software;
    std::string error;
    backend_ = engine::sdl::SdlBackend::create(options, error);
    // A failure here ends SetUp, and gtest then skips the test body, so the tests can use backend_
    // without checking it.
    ASSERT_NE(backend_, nullptr) << error;
    ASSERT_NE(SDL_GetWindowFlags(backend_->window()) & SDL_WINDOW_RESIZABLE, 0u);
    engine::Platform platform = backend_->platform();
    // The log is swapped in the local copy of the platform, which has to happen before install
    // receives it.
    platform.log = &log_;
    engine::install(platform, {HO_DEFAULT_ASSET_DIR, ""});
    engine::director().setWindowSize({1024, 768});
    auto scene = engine::Scene::create();
    // 512, 384 is the middle of the 1024x768 frame.
    scene->addChild(engine::Sprite::create("BG1.png"))->setPosition(512, 384);
    engine::director().runWithScene(std::move(scene));
    window_ = std::make_unique<desktop::PlayerWindow>(backend_->window(), backend_->renderer(),
                                                      engine::Size{1024, 768});
    // Draws the scene once, so that a test starts from a settled picture. Without it the first
    // frame of a test would draw for the new scene and upset the counts.
    frame();
  }
  // The player window goes first because it was built on the backend's window and renderer. The
  // backend itself is a member and is destroyed after this, once the engine has shut down.
  void TearDown() override {
    window_.reset();
    engine::shutdown();
  }

  void frame() { engine::director().frame(1.0 / 60); }
  // A running total, so tests compare it with a value taken earlier rather than with a fixed
  // number.
  std::uint64_t drawn() const { return engine::director().framesDrawn(); }
  // Resizes the window as the user would, and delivers the event that follows.
  void resize(int w, int h) {
    SDL_SetWindowSize(backend_->window(), w, h);
    // The event is handed over directly, so the new fit is in place when this returns and no event
    // queue has to be pumped.
    window_->handle(windowEvent(backend_->window(), SDL_WINDOWEVENT_SIZE_CHANGED, w, h));
  }

  // Members are destroyed from the last to the first, so the log outlives the backend and the
  // engine that were given it.
  sdl_tests::LogCapture log_;
  std::unique_ptr<engine::sdl::SdlBackend> backend_;
  std::unique_ptr<desktop::PlayerWindow> window_;
};

TEST_F(PlayerWindowTest, TheFrameIsFittedToEveryWindowSizeWithBars) {
  struct Case {
    int w, h;
    SDL_Rect frame;
  };
  // The scale is the smaller of the two ratios and the rest is split into two bars. For 1366x768
  // the scale is 1 and each side bar is (1366 - 1024) / 2 = 171. For 1024x1000 the bars are (1000
  // - 768) / 2 = 116 high. 800x600 and 2048x1536 have the frame's shape and get no bars.
  const Case cases[] = {
      {1366, 768, {171, 0, 1024, 768}}, {1024, 1000, {0, 116, 1024, 768}},
      {800, 600, {0, 0, 800, 600}},     {2048, 1536, {0, 0, 2048, 1536}},
      {1024, 768, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    resize(c.w, c.h);
    int w = 0, h = 0;
    SDL_GetWindowSize(backend_->window(), &w, &h);
    // Confirms that the video driver took the size, otherwise the rectangles below would be judged
    // against another window.
    ASSERT_EQ(w, c.w);
    const SDL_Rect drawn_in = backend_->renderer().presentation();
    EXPECT_TRUE(SDL_RectEquals(&drawn_in, &c.frame)) << c.w << "x" << c.h;
    // The renderer's rectangle places the picture and this one places the mouse. They are read
    // separately because a difference between them would make clicks land beside what is seen.
    const engine::Rect& placement = window_->transform().placement;
    EXPECT_EQ(placement.origin.x, c.frame.x) << c.w << "x" << c.h;
    EXPECT_EQ(placement.origin.y, c.frame.y) << c.w << "x" << c.h;
    EXPECT_EQ(placement.size.width, c.frame.w) << c.w << "x" << c.h;
  }
  // The game's own size never changes.
  EXPECT_EQ(engine::director().winSize(), (engine::Size{1024, 768}));
}

TEST_F(PlayerWindowTest, TheMouseGoesThroughTheSameFit) {
  std::vector<engine::Point> began;
  // The touches read the fit from the window by reference, so a resize after this line still
  // counts for later clicks.
  desktop::MouseTouches mouse(*window_, [&began](engine::TouchPhase phase, int, engine::Point p) {
    if (phase == engine::TouchPhase::Began) began.push_back(p);
  });
  resize(1366, 768);
  // The left bar covers x from 0 to 170, so this press must not begin a touch.
  mouse.handle(mouseEvent(SDL_MOUSEBUTTONDOWN, 100, 300));  // the left bar
  mouse.handle(mouseEvent(SDL_MOUSEBUTTONUP, 100, 300));
  // At scale 1 with a bar of 171, window x 683 becomes 683 - 171 = 512 in the game.
  mouse.handle(mouseEvent(SDL_MOUSEBUTTONDOWN, 171 + 512, 384));
  mouse.handle(mouseEvent(SDL_MOUSEBUTTONUP, 171 + 512, 384));
  resize(2048, 1536);
  // The scale is now 2 and there are no bars, so 2048 becomes 1024. That is one past the last
  // pixel column, which shows that the frame's edge still counts as inside.
  mouse.handle(mouseEvent(SDL_MOUSEBUTTONDOWN, 2048, 0));  // the frame's top right corner
  ASSERT_EQ(began.size(), 2u);
  EXPECT_EQ(began[0], (engine::Point{512, 384}));
  EXPECT_EQ(began[1], (engine::Point{1024, 0}));
}

TEST_F(PlayerWindowTest, FullScreenTogglesAndEscapeLeavesIt) {
  ASSERT_FALSE(window_->isFullscreen());
  // The rows build on each other: each press acts on the state the row before left, so their order
  // matters.
  const std::pair<SDL_Event, bool> presses[] = {
      {keyEvent(SDLK_F11), true},
      {keyEvent(SDLK_F11), false},
      {keyEvent(SDLK_RETURN, KMOD_LALT), true},
      {keyEvent(SDLK_ESCAPE), false},
      {keyEvent(SDLK_ESCAPE), false},  // only leaves, never enters
      {keyEvent(SDLK_RETURN), false},  // Enter alone is no toggle
      {keyEvent(SDLK_KP_ENTER, KMOD_RALT), true},
      {keyEvent(SDLK_F11), false},
  };
  for (const auto& [press, fullscreen] : presses) {
    window_->handle(press);
    EXPECT_EQ(window_->isFullscreen(), fullscreen) << press.key.keysym.sym;
  }
}

TEST_F(PlayerWindowTest, ALostPictureIsDrawnAgainButAQuietFrameIsNot) {
  const std::uint64_t before = drawn();
  frame();
  EXPECT_EQ(drawn(), before);  // nothing changed, nothing drawn
  // Each event asks for one new picture. The first frame draws it and the second must not, so the
  // total grows by exactly one and the request is shown to be cleared by drawing.
  for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
    const std::uint64_t at = drawn();
    window_->handle(windowEvent(backend_->window(), what));
    frame();
    frame();
    EXPECT_EQ(drawn(), at + 1) << static_cast<int>(what);
  }
  const std::uint64_t at = drawn();
  resize(1200, 700);
  frame();
  EXPECT_EQ(drawn(), at + 1);
  // A window event of another window is not this one's.
  SDL_Event other = windowEvent(backend_->window(), SDL_WINDOWEVENT_EXPOSED);
  // Any ID but the window's own will do. The event is otherwise the one that caused a redraw
  // above.
  other.window.windowID += 1;
  window_->handle(other);
  frame();
  EXPECT_EQ(drawn(), at + 1);
}

// Counts the lifecycle handlers the window calls.
class LifecycleCount : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override { ++backgrounds; }
  void applicationWillEnterForeground() override { ++foregrounds; }
  int backgrounds = 0;
  int foregrounds = 0;
};

// Being minimised or hidden and being away are two separate causes. The background handler runs
// when the first cause begins, and the foreground handler when none is left. The app is not passed
// to the window, so constructing it must be enough for its handlers to be found.
TEST_F(PlayerWindowTest, BackgroundWhileMinimisedOrLookedAwayForegroundWhenNeither) {
  LifecycleCount app;
  SDL_Window* w = backend_->window();
  struct Step {
    const char* what;
    SDL_Event event;  // a window event, or none (type 0) for a change of `away`
    bool away;
    int backgrounds, foregrounds;
  };
  const SDL_Event none{};
  // The counts are running totals, and each step starts from the state the last one left. After
  // "minimised" and "hidden too", a single restore is enough to return to the foreground, so the
  // later "shown again" must add nothing.
  const Step steps[] = {
      {"looked away", none, true, 1, 0},
      {"minimised while away", windowEvent(w, SDL_WINDOWEVENT_MINIMIZED), true, 1, 0},
      {"restored, still away", windowEvent(w, SDL_WINDOWEVENT_RESTORED), true, 1, 0},
      {"looked back", none, false, 1, 1},
      {"minimised", windowEvent(w, SDL_WINDOWEVENT_MINIMIZED), false, 2, 1},
      {"hidden too", windowEvent(w, SDL_WINDOWEVENT_HIDDEN), false, 2, 1},
      {"looked away while minimised", none, true, 2, 1},
      {"looked back while minimised", none, false, 2, 1},
      {"restored", windowEvent(w, SDL_WINDOWEVENT_RESTORED), false, 2, 2},
      {"shown again", windowEvent(w, SDL_WINDOWEVENT_SHOWN), false, 2, 2},
  };
  for (const Step& step : steps) {
    if (step.event.type != 0) window_->handle(step.event);
    // Called on every step, mostly with an unchanged value, so repeating a state must not call a
    // handler again.
    window_->setAway(step.away);
    EXPECT_EQ(app.backgrounds, step.backgrounds) << step.what;
    EXPECT_EQ(app.foregrounds, step.foregrounds) << step.what;
  }
}

TEST_F(PlayerWindowTest, SavesItsNormalPlaceAndFullScreenAndPutsThemBack) {
  resize(800, 600);
  desktop::WindowSettings saved = window_->settings();
  EXPECT_EQ(saved.width, 800);
  EXPECT_EQ(saved.height, 600);
  EXPECT_FALSE(saved.fullscreen);
  EXPECT_FALSE(saved.maximized);
  // Full screen keeps the normal size to return to.
  window_->handle(keyEvent(SDLK_F11));
  ASSERT_TRUE(window_->isFullscreen());
  // This size arrives while full screen is on, so it must not replace 800x600 as the size to
  // return to.
  resize(1920, 1080);
  saved = window_->settings();
  EXPECT_EQ(saved.width, 800);
  EXPECT_EQ(saved.height, 600);
  EXPECT_TRUE(saved.fullscreen);
  window_->handle(keyEvent(SDLK_ESCAPE));
  // Sets the normal size to 1024x768, which the check after the first restore relies on.
  resize(1024, 768);

  desktop::WindowSettings put;
  put.width = 640;
  put.height = 480;
  put.fullscreen = true;
  // The two flags say whether the saved size and the saved position may be used. With both false
  // the 640 is dropped and the normal width stays 1024.
  window_->restore(put, false, false);  // the size did not fit: only full screen comes back
  EXPECT_TRUE(window_->isFullscreen());
  EXPECT_EQ(window_->settings().width, 1024);
  // Full screen has to end first, because the next restore is checked by the size of the window
  // itself.
  window_->setFullscreen(false);
  put.fullscreen = false;
  window_->restore(put, true, false);
  int w = 0, h = 0;
  SDL_GetWindowSize(backend_->window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(window_->settings().width, 640);
}

TEST(DefaultWindowSize, TheDesignSizeWheneverItFitsElseTheLargestOfItsShape) {
  struct Case {
    engine::Size usable, window;
  };
  // When the design size does not fit, the tighter side decides. At 1366x740 the height does: 740
  // x 4 / 3 = 986.67, rounded to 987. At 800x1280 the width does: 800 x 3 / 4 = 600.
  const Case cases[] = {
      {{1920, 1080}, {1024, 768}}, {{1024, 768}, {1024, 768}}, {{1366, 740}, {987, 740}},
      {{1280, 720}, {960, 720}},   {{800, 1280}, {800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::defaultWindowSize({1024, 768}, c.usable), c.window)
        << c.usable.width << "x" << c.usable.height;
  }
}

}  // namespace

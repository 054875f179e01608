#include "hosts/packpreview/pack_preview.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "hosts/common/scene_nodes.h"
#include "hosts/packpreview/preview_camera.h"
#include "hosts/replay/replay_session.h"
#include "screens/design_space.h"
#include "screens/level/level_catalogue.h"
#include "screens/progress.h"

namespace packpreview {

namespace {

using replay::ReplayCommand;
using Kind = ReplayCommand::Kind;

constexpr int kFps = 60;
constexpr int kPages = 5;
constexpr int kLevels = screens::kLevelCount;
constexpr int kObjects = screens::kObjectsPerLevel;
// Picture numbers: the title, the pages, the levels, then level 1 paused, completed and lost.
constexpr int kFirstPage = 2;
constexpr int kFirstLevel = kFirstPage + kPages;
constexpr int kPausePicture = kFirstLevel + kLevels;
constexpr int kCompletePicture = kPausePicture + 1;
constexpr int kGameOverPicture = kPausePicture + 2;
// Longer than a level's clock and the overlay's half second, so that time ends the level.
constexpr double kLongestLevelSeconds = 125;

const engine::Node* sceneNode(const std::string& name) {
  const engine::Scene* scene = engine::director().runningScene();
  return scene != nullptr ? hosts::latestNamed(scene, name) : nullptr;
}

std::string indexed(const char* field, int index) {
  return std::string(field) + "[" + std::to_string(index) + "]";
}

bool contains(const engine::Rect& r, engine::Point p) {
  return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// One launch of the game, as a process of the replay host would run it: the engine installed
// over the headless backend with a store in memory, the level unlock flags set beforehand as
// a player's progress would leave them, then driven command by command.
class Game {
 public:
  Game(const std::string& assets, bool every_level_open)
      : session_(kFps, [](const std::string&) {}) {
    engine::install(session_.backend().platform(), {assets, ""});
    if (every_level_open) {
      for (int level = 2; level <= kLevels; ++level) {
        engine::store().setInteger(progress::unlockKey(level), 1);
      }
    }
    session_.launch(static_cast<int>(screens::kDesignSize.width),
                    static_cast<int>(screens::kDesignSize.height));
  }
  ~Game() { engine::shutdown(); }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool wait(double seconds, std::string& error) {
    ReplayCommand c;
    c.kind = Kind::Frames;
    c.frames = std::llround(seconds * kFps);
    return session_.execute(c, error);
  }
  bool tapNode(const std::string& name, std::string& error) {
    ReplayCommand c;
    c.kind = Kind::TapNode;
    c.text = name;
    return session_.execute(c, error);
  }
  // A tap at a scene point (origin bottom left).
  bool tapScene(engine::Point at, std::string& error) {
    ReplayCommand c;
    c.kind = Kind::Tap;
    c.x = at.x;
    c.y = engine::director().winSize().height - at.y;
    return session_.execute(c, error);
  }
  // Runs frames until the running scene has a node `name`, for at most `seconds`.
  bool waitFor(const std::string& name, double seconds, std::string& error) {
    for (long long frame = 0; frame < std::llround(seconds * kFps); ++frame) {
      if (sceneNode(name) != nullptr) return true;
      if (!wait(1.0 / kFps, error)) return false;
    }
    if (sceneNode(name) != nullptr) return true;
    error = "'" + name + "' did not appear";
    return false;
  }

  // From the title, after its entrance, to the level select screen.
  bool toLevelSelect(std::string& error) {
    return wait(2.5, error) && tapNode("play_item", error) && wait(1.6, error);
  }
  // From the title to level `level`, through the level select pages.
  bool toLevel(int level, std::string& error) {
    if (!toLevelSelect(error)) return false;
    for (int page = 0; page < (level - 1) / 2; ++page) {
      if (!tapNode("next_arrow", error) || !wait(0.6, error)) return false;
    }
    if (!tapNode(indexed("level_cards", level - 1), error) || !wait(1.6, error)) return false;
    if (sceneNode(indexed("hidden_objects", 0)) == nullptr) {
      error = "the card of level " + std::to_string(level) + " did not open the level";
      return false;
    }
    return true;
  }

  // Finds the ten hidden objects in order, each tapped inside its box where the box lies on
  // the view and away from the level's buttons (a tap there would press them too).
  bool findAll(std::string& error) {
    const engine::Size view = engine::director().winSize();
    const engine::Rect screen{{0, 0}, view};
    for (int k = 0; k < kObjects; ++k) {
      const engine::Node* object = sceneNode(indexed("hidden_objects", k));
      if (object == nullptr) {
        error = "no hidden object " + std::to_string(k + 1);
        return false;
      }
      engine::Point at;
      if (!tapPoint(object->worldBoundingBox(), screen, at)) {
        error = "hidden object " + std::to_string(k + 1) +
                " has no point on the screen away from the buttons to tap";
        return false;
      }
      if (!tapScene(at, error) || !wait(0.3, error)) return false;
      if (object->scaleX() != 0 || object->scaleY() != 0) {
        error = "a tap on hidden object " + std::to_string(k + 1) + " did not find it";
        return false;
      }
    }
    return true;
  }

 private:
  static bool tapPoint(const engine::Rect& box, const engine::Rect& screen, engine::Point& at) {
    const float left = std::max(box.minX(), screen.minX());
    const float right = std::min(box.maxX(), screen.maxX());
    const float bottom = std::max(box.minY(), screen.minY());
    const float top = std::min(box.maxY(), screen.maxY());
    if (!(left <= right && bottom <= top)) return false;
    // The centre first, then a grid over the rest of the box.
    constexpr int kSteps = 4;
    for (int i = -1; i <= kSteps * kSteps; ++i) {
      const engine::Point p =
          i < 0 ? engine::Point{(left + right) / 2, (bottom + top) / 2}
                : engine::Point{left + (right - left) * (i % kSteps + 0.5f) / kSteps,
                                bottom + (top - bottom) * (i / kSteps + 0.5f) / kSteps};
      bool on_button = false;
      for (const char* button : {"hint_btn", "sound_btn", "pause_btn"}) {
        const engine::Node* b = sceneNode(button);
        if (b != nullptr && contains(b->worldBoundingBox(), p)) on_button = true;
      }
      if (!on_button) {
        at = p;
        return true;
      }
    }
    return false;
  }

  replay::ReplaySession session_;
};

// The hidden objects' boxes of the running level, numbered in find order.
std::vector<Mark> hiddenObjectMarks() {
  std::vector<Mark> marks;
  for (int k = 0; k < kObjects; ++k) {
    if (const engine::Node* object = sceneNode(indexed("hidden_objects", k))) {
      marks.push_back({object->worldBoundingBox(), k + 1});
    }
  }
  return marks;
}

class Tour {
 public:
  Tour(const std::string& assets, const std::string& out)
      : assets_(assets), out_(out), camera_(assets) {}

  PreviewResult run() {
    titleAndPages();
    for (int level = 1; level <= kLevels; ++level) levelPicture(level);
    pause();
    complete();
    gameOver();
    sheet();
    return std::move(result_);
  }

 private:
  std::string file(int number, const std::string& name) const {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", number);
    return out_ + "/" + prefix + name + ".png";
  }
  bool shoot(int number, const std::string& name, const std::vector<Mark>& marks = {}) {
    const std::string path = file(number, name);
    std::string error;
    if (!camera_.shoot(path, number, marks, error)) return failed(path, error);
    result_.written.push_back(path);
    return true;
  }
  bool failed(const std::string& path, const std::string& why) {
    result_.problems.push_back(path + ": not drawn: " + why);
    return false;
  }

  // With a fresh store, so that the padlocks show on the locked levels' cards.
  void titleAndPages() {
    Game game(assets_, false);
    std::string error;
    if (!game.wait(2.5, error)) {
      failed(file(1, "title"), error);
      return;
    }
    shoot(1, "title");
    for (int page = 1; page <= kPages; ++page) {
      const int number = kFirstPage + page - 1;
      const std::string name = "level_select_page" + std::to_string(page);
      const bool there = page == 1 ? game.tapNode("play_item", error) && game.wait(1.6, error)
                                   : game.tapNode("next_arrow", error) && game.wait(0.6, error);
      if (!there) {
        failed(file(number, name), error);
        return;
      }
      shoot(number, name);
    }
  }

  void levelPicture(int level) {
    const int number = kFirstLevel + level - 1;
    const std::string name = "level" + std::to_string(level);
    Game game(assets_, true);
    std::string error;
    if (!game.toLevel(level, error)) {
      failed(file(number, name), error);
      return;
    }
    shoot(number, name, hiddenObjectMarks());
  }

  void pause() {
    Game game(assets_, true);
    std::string error;
    if (!game.toLevel(1, error) || !game.tapNode("pause_btn", error) || !game.wait(0.5, error) ||
        !game.waitFor("pause_frame", 0, error)) {
      failed(file(kPausePicture, "pause"), error);
      return;
    }
    shoot(kPausePicture, "pause");
  }

  // Level 1 played through without a miss: three stars.
  void complete() {
    Game game(assets_, true);
    std::string error;
    if (!game.toLevel(1, error) || !game.findAll(error) || !game.waitFor("lc_frame", 1, error) ||
        !game.wait(2.0, error)) {
      failed(file(kCompletePicture, "level_complete"), error);
      return;
    }
    shoot(kCompletePicture, "level_complete");
  }

  // Level 1 left alone until its clock runs out.
  void gameOver() {
    Game game(assets_, true);
    std::string error;
    if (!game.toLevel(1, error) || !game.waitFor("go_frame", kLongestLevelSeconds, error) ||
        !game.wait(1.5, error)) {
      failed(file(kGameOverPicture, "game_over"), error);
      return;
    }
    shoot(kGameOverPicture, "game_over");
  }

  void sheet() {
    const std::string path = out_ + "/contact_sheet.png";
    std::string error;
    if (!camera_.sheet().save(path, error)) {
      failed(path, error);
      return;
    }
    result_.written.push_back(path);
  }

  std::string assets_;
  std::string out_;
  PreviewCamera camera_;
  PreviewResult result_;
};

}  // namespace

PreviewResult previewPack(const std::string& assets, const std::string& out) {
  return Tour(assets, out).run();
}

}  // namespace packpreview

// A screen's field table: the description it gives, and the names of the nodes built into
// its fields.

#include "screens/screen_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/inspector.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "screens/screen_builder.h"
#include "tests/support/test_world.h"

namespace {

// A screen of every kind of field, and one node field its table leaves out.
struct Board : engine::Layer {
  // The initial values are the ones the description test expects back, so changing one here means
  // changing its expected line too: 7 gives "int 7", and "int 14" for the computed row.
  int turns = 7;
  float speed = 1.5f;
  engine::Point touch_point{3, 4};
  engine::Size win_size{800, 600};
  std::array<int, 3> marks{1, 0, 1};
  engine::Sprite* cover = nullptr;
  std::array<engine::Sprite*, 3> tiles{};
  engine::Sprite* unlisted = nullptr;

  // The builder's log line about an unlisted field starts with this name.
  std::string className() const override { return "Board"; }
};

// A value worked out on demand: the table takes this function as a template argument and describes
// its result like a stored int, although no member holds it.
int doubledTurns(const Board& board) {
  return board.turns * 2;
}

// Row order is the order of the described lines. The member unlisted is left out on purpose,
// because two tests below depend on its having no name.
constexpr screens::Field<Board> kFields[] = {
    SCREEN_FIELD(Board, turns),    screens::computedField<Board, doubledTurns>("doubled"),
    SCREEN_FIELD(Board, speed),    SCREEN_FIELD(Board, touch_point),
    SCREEN_FIELD(Board, win_size), SCREEN_FIELD(Board, marks),
    SCREEN_FIELD(Board, cover),    SCREEN_FIELD(Board, tiles),
};

// Writes what it is given as one line per field.
class Recorder : public engine::Inspector {
 public:
  std::vector<std::string> lines;

  // Each overload puts its own word before the value, so a field sent to the wrong overload
  // changes the recorded line even when the number is the same.
  void field(const char* name, int value) override { add(name, "int " + std::to_string(value)); }
  // The float field arrives here as a double, and std::to_string prints six decimals, so 1.5f is
  // recorded as "number 1.500000".
  void field(const char* name, double value) override {
    add(name, "number " + std::to_string(value));
  }
  void field(const char* name, engine::Point p) override {
    add(name, "point " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void field(const char* name, engine::Size s) override {
    add(name, "size " + std::to_string(s.width) + "x" + std::to_string(s.height));
  }
  void field(const char* name, const engine::Node* node) override {
    add(name, "node " + nodeText(node));
  }
  // Elements are appended in order after the word, so {1, 0, 1} becomes "ints 1 0 1" and an empty
  // span leaves just "ints".
  void field(const char* name, std::span<const int> values) override {
    std::string text = "ints";
    for (const int v : values) text += " " + std::to_string(v);
    add(name, text);
  }
  void field(const char* name, std::span<const engine::Node* const> nodes) override {
    std::string text = "nodes";
    for (const engine::Node* node : nodes) text += " " + nodeText(node);
    add(name, text);
  }

 private:
  // Null gives a bare dash while a node's name is quoted, so an empty slot can't be mistaken for a
  // node without a name, which would show as ''.
  static std::string nodeText(const engine::Node* node) {
    return node == nullptr ? "-" : "'" + node->name() + "'";
  }
  void add(const char* name, const std::string& text) {
    lines.push_back(std::string(name) + ": " + text);
  }
};

TEST(ScreenFields, TheDescriptionGivesEveryFieldInTableOrderAsItsKindOfValue) {
  testing_world::TestWorld world;
  Board board;
  // The board's child list owns the sprite; the array element only points at it. Filling just the
  // middle element shows that empty slots keep their place in the line.
  board.tiles[1] = board.addChild(engine::Sprite::create("lock.png"));
  // This differs from the slot's own name, "tiles[1]", so the expected line proves that a
  // description prints the node's name.
  board.tiles[1]->setName("a tile");
  Recorder recorder;
  screens::describeFields<Board>(board, kFields, recorder);
  const std::vector<std::string> expected = {
      "turns: int 7",
      "doubled: int 14",
      "speed: number 1.500000",
      "touch_point: point 3.000000,4.000000",
      "win_size: size 800.000000x600.000000",
      "marks: ints 1 0 1",
      "cover: node -",
      "tiles: nodes - 'a tile' -",
  };
  EXPECT_EQ(recorder.lines, expected);
}

// Lookup goes by the address of the field and not by what it points to: every node pointer here is
// null, and each listed slot still gets its own name.
TEST(ScreenFields, ANodeReferenceIsNamedAfterTheFieldThatHoldsIt) {
  Board board;
  EXPECT_EQ(screens::slotName<Board>(board, kFields, &board.cover), "cover");
  EXPECT_EQ(screens::slotName<Board>(board, kFields, &board.tiles[0]), "tiles[0]");
  EXPECT_EQ(screens::slotName<Board>(board, kFields, &board.tiles[2]), "tiles[2]");
  // Values hold no nodes; a field the table leaves out has no name.
  EXPECT_EQ(screens::slotName<Board>(board, kFields, &board.turns), "");
  EXPECT_EQ(screens::slotName<Board>(board, kFields, &board.unlisted), "");
  // Inside an array but not at an element's start.
  const char* inside = reinterpret_cast<const char*>(&board.tiles[1]) + 1;
  EXPECT_EQ(screens::slotName<Board>(board, kFields, inside), "");
}

TEST(ScreenBuilder, NodesArePlacedInTheDesignSpaceStoredAndNamedAfterTheirFields) {
  testing_world::TestWorld world({2048, 1536});
  Board board;
  // This window gives a scale of 2 on both axes, so design point (100, 50) lands at (200, 100) and
  // the sprite is drawn at twice its size.
  const screens::DesignSpace space = screens::DesignSpace::fromWindow({2048, 1536});
  screens::ScreenBuilder<Board> build(board, kFields, space);
  // A row names its target by member pointer, so a table of rows needs no board until build() runs
  // it against one.
  const screens::LayoutRow<Board> rows[] = {
      screens::sprite(&Board::cover, "lock.png", {100, 50}),
  };
  build.build(rows);
  // The direct call fills the field passed to it by reference, here one array element, and must
  // name it just as a table row would.
  build.sprite(board.tiles[2], "lock.png", {10, 20});
  ASSERT_NE(board.cover, nullptr);
  EXPECT_EQ(board.cover->name(), "cover");
  EXPECT_EQ(board.cover->position(), (engine::Point{200, 100}));
  EXPECT_EQ(board.cover->scaleX(), 2);
  EXPECT_EQ(board.cover->scaleY(), 2);
  ASSERT_NE(board.tiles[2], nullptr);
  EXPECT_EQ(board.tiles[2]->name(), "tiles[2]");
  // Later nodes draw on top: they are added after the earlier ones.
  ASSERT_EQ(board.children().size(), 2u);
  EXPECT_EQ(board.children()[0].get(), board.cover);
  EXPECT_EQ(board.children()[1].get(), board.tiles[2]);

  // A node built into a field the table does not list stays unnamed, and says so.
  world.backend().clearEvents();
  build.sprite(board.unlisted, "lock.png", {0, 0});
  EXPECT_EQ(board.unlisted->name(), "");
  const std::vector<std::string> log = world.backend().logLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Board: a node was built into a field its table does not list");
}

}  // namespace

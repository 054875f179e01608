// The pack preview: every screen of the generated pack as a picture, the hidden objects' tap
// boxes outlined and numbered in find order, a contact sheet of them all; a copy of the pack
// with an object exported on the whole canvas shows that object's box as the game hits it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/packpreview/preview_marks.h"
#include "screens/level/level_catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_world::TempDir;

struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};
constexpr Colour kLight{255, 230, 0};
constexpr Colour kDark{0, 0, 0};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A PNG read back as XRGB8888; null when it cannot be read.
Picture load(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (raw == nullptr) return {nullptr, SDL_FreeSurface};
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(raw);
  return {converted, SDL_FreeSurface};
}

Colour at(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

CommandRun preview(const std::string& args) {
  TempDir logs;
  const std::string command = std::string(HO_PROGRAM) + " preview-pack " + args + " > '" +
                              logs.file("out") + "' 2> '" + logs.file("err") + "'";
  const int raw = std::system(command.c_str());
  CommandRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (auto [name, text] : {std::pair{"out", &run.out}, std::pair{"err", &run.err}}) {
    std::ifstream in(logs.file(name));
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return run;
}

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

// The pixel size of an image of the generated pack.
SDL_Rect imageSize(const std::string& name) {
  Picture image = load(std::string(HO_DEFAULT_ASSET_DIR) + "/" + name);
  return image ? SDL_Rect{0, 0, image->w, image->h} : SDL_Rect{};
}

// Hidden object `index` of level 1 as the preview outlines it: its image centred on its
// catalogue point, in picture rows from the top.
SDL_Rect levelOneBox(int index, SDL_Rect size) {
  const engine::Point p = screens::levelCatalogue()[0].hidden_positions[index];
  return {static_cast<int>(p.x) - size.w / 2, 768 - (static_cast<int>(p.y) + size.h / 2), size.w,
          size.h};
}

class PreviewPackTest : public ::testing::Test {
 protected:
  // The generated pack is previewed once for every test here.
  static void SetUpTestSuite() {
    out_ = new TempDir;
    run_ =
        new CommandRun(preview(quoted(HO_DEFAULT_ASSET_DIR) + " " + quoted(out_->file("shots"))));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete out_;
  }
  static std::string shot(const std::string& name) { return out_->file("shots/" + name); }

  static TempDir* out_;
  static CommandRun* run_;
};
TempDir* PreviewPackTest::out_ = nullptr;
CommandRun* PreviewPackTest::run_ = nullptr;

TEST_F(PreviewPackTest, DrawsEveryScreenAndASheetOfThem) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  EXPECT_EQ(run_->err, "");
  const std::vector<std::string> names = {"01_title",
                                          "02_level_select_page1",
                                          "03_level_select_page2",
                                          "04_level_select_page3",
                                          "05_level_select_page4",
                                          "06_level_select_page5",
                                          "07_level1",
                                          "08_level2",
                                          "09_level3",
                                          "10_level4",
                                          "11_level5",
                                          "12_level6",
                                          "13_level7",
                                          "14_level8",
                                          "15_level9",
                                          "16_level10",
                                          "17_pause",
                                          "18_level_complete",
                                          "19_game_over",
                                          "contact_sheet"};
  std::string listed;
  for (const std::string& name : names) listed += shot(name + ".png") + "\n";
  EXPECT_EQ(run_->out, listed);
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    Picture picture = load(shot(names[i] + ".png"));
    ASSERT_TRUE(picture) << names[i];
    EXPECT_EQ(picture->w, 1024);
    EXPECT_EQ(picture->h, 768);
  }
  // Five thumbnails a row, each a quarter of a side, 8 pixels apart and around.
  Picture sheet = load(shot("contact_sheet.png"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->w, 8 + 5 * (256 + 8));
  EXPECT_EQ(sheet->h, 8 + 4 * (192 + 8));
}

TEST_F(PreviewPackTest, OutlinesTheHiddenObjectsAndNumbersThemInFindOrder) {
  Picture level = load(shot("07_level1.png"));
  ASSERT_TRUE(level);
  for (int index : {0, 1}) {
    const SDL_Rect box =
        levelOneBox(index, imageSize("level_1_big_obj_" + std::to_string(index + 1) + ".png"));
    ASSERT_GT(box.w, 30) << "the generated objects are larger than a number plate";
    // Along the box's top and left edges: dark, light, light, dark from the outside in.
    const int x = box.x + box.w - 6;
    EXPECT_EQ(at(level.get(), x, box.y), kDark) << index;
    EXPECT_EQ(at(level.get(), x, box.y + 1), kLight) << index;
    EXPECT_EQ(at(level.get(), x, box.y + 2), kLight) << index;
    EXPECT_EQ(at(level.get(), x, box.y + 3), kDark) << index;
    const int y = box.y + box.h - 6;
    EXPECT_EQ(at(level.get(), box.x + 1, y), kLight) << index;
    // The plate at the top left corner: the first dot row of its digit ("1" lights the middle
    // dot alone, "2" the three middle ones), three pixels a dot after two dots of plate.
    const int dot_x = box.x + 6 + 1, dot_y = box.y + 6 + 1;
    EXPECT_EQ(at(level.get(), dot_x + 3 * 2, dot_y), kLight) << index;
    EXPECT_EQ(at(level.get(), dot_x + 3 * 1, dot_y), index == 0 ? kDark : kLight) << index;
  }
}

TEST_F(PreviewPackTest, SheetShowsEachPictureShrunkInItsOrder) {
  Picture sheet = load(shot("contact_sheet.png"));
  ASSERT_TRUE(sheet);
  struct Case {
    const char* file;
    int cell;
  };
  for (const Case& c :
       {Case{"01_title.png", 0}, Case{"12_level6.png", 11}, Case{"19_game_over.png", 18}}) {
    Picture picture = load(shot(c.file));
    ASSERT_TRUE(picture) << c.file;
    // The thumbnail pixel (100, 100), away from its number, is the mean of its 4 × 4 block.
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < 4; ++dy) {
      for (int dx = 0; dx < 4; ++dx) {
        const Colour p = at(picture.get(), 400 + dx, 400 + dy);
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
      }
    }
    const Colour thumb =
        at(sheet.get(), 8 + (c.cell % 5) * 264 + 100, 8 + (c.cell / 5) * 200 + 100);
    EXPECT_EQ(thumb, (Colour{sum[0] / 16, sum[1] / 16, sum[2] / 16})) << c.file;
  }
}

// An object exported on the whole canvas, as many art tools export a layer: the preview shows
// the box a tap hits, most of the level's upper right, where the artist sees a small object.
TEST(PreviewPackCopyTest, ShowsTheBoxOfAnObjectExportedOnTheWholeCanvas) {
  TempDir dir;
  const std::string pack = dir.file("pack");
  fs::copy(HO_DEFAULT_ASSET_DIR, pack, fs::copy_options::recursive);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(canvas, nullptr);
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
  const SDL_Rect object{500, 300, 40, 40};
  SDL_FillRect(canvas, &object, SDL_MapRGBA(canvas->format, 200, 0, 200, 255));
  ASSERT_EQ(IMG_SavePNG(canvas, (pack + "/level_1_big_obj_1.png").c_str()), 0);
  SDL_FreeSurface(canvas);

  const CommandRun run = preview(quoted(pack) + " " + quoted(dir.file("shots")));
  ASSERT_EQ(run.status, 0) << run.err;
  Picture level = load(dir.file("shots/07_level1.png"));
  ASSERT_TRUE(level);
  // Centred on (993, 366): x from 481 on, rows from 18 down, the rest off the picture.
  const SDL_Rect box = levelOneBox(0, {0, 0, 1024, 768});
  EXPECT_EQ(box.x, 481);
  EXPECT_EQ(box.y, 18);
  EXPECT_EQ(at(level.get(), 700, box.y + 1), kLight);
  EXPECT_EQ(at(level.get(), box.x + 1, 400), kLight);
  // The level is still played through: a tap inside that box finds the object.
  EXPECT_TRUE(fs::exists(dir.file("shots/18_level_complete.png")));
}

TEST(PreviewPackCommandTest, RefusesBadArgumentsAndSaysWhichPictureItCouldNotWrite) {
  TempDir dir;
  const std::string pack = quoted(HO_DEFAULT_ASSET_DIR);
  dir.write("a_file", std::string("not a folder"));
  EXPECT_EQ(preview("").status, 2);
  EXPECT_EQ(preview(pack).status, 2);
  EXPECT_EQ(preview(pack + " " + quoted(dir.file("x")) + " third").status, 2);
  EXPECT_EQ(preview(quoted(dir.file("no_such_folder")) + " " + quoted(dir.file("x"))).status, 2);
  EXPECT_EQ(preview(pack + " " + quoted(dir.file("a_file"))).status, 2);

  // A folder where the title's picture would go: that picture fails, the others are drawn.
  fs::create_directories(dir.file("shots/01_title.png"));
  const CommandRun run = preview(pack + " " + quoted(dir.file("shots")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("01_title.png: not drawn: cannot write"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("01_title.png"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir.file("shots/02_level_select_page1.png")));
  EXPECT_TRUE(fs::exists(dir.file("shots/contact_sheet.png")));

  // A link where the contact sheet would go is not written through, and the run fails.
  dir.write("victim", std::string("keep me"));
  fs::create_directories(dir.file("linked"));
  fs::create_symlink(dir.file("victim"), dir.file("linked/contact_sheet.png"));
  const CommandRun linked = preview(pack + " " + quoted(dir.file("linked")));
  EXPECT_EQ(linked.status, 1);
  EXPECT_NE(linked.err.find("contact_sheet.png: not drawn: cannot write"), std::string::npos)
      << linked.err;
  std::ifstream victim(dir.file("victim"));
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(victim), {}) == "keep me")
      << "the file the link names was written over";
}

// Names with control bytes (an escape sequence, a bell, a line break) reach stderr escaped, as
// check-pack writes them, so that they cannot drive the terminal.
TEST(PreviewPackCommandTest, EscapesControlBytesOfNamesOnStderr) {
  TempDir dir;
  const std::string odd = "x\x1b[2J\x07\ny";
  const std::string shown = "x\\x1B[2J\\x07\\x0Ay";
  dir.write("a_file", std::string("not a folder"));
  // A pack reached through a link with the odd name, and pictures going into a folder with
  // it, where a folder stands in the title picture's way (that picture fails).
  fs::create_symlink(HO_DEFAULT_ASSET_DIR, dir.file("pack" + odd));
  fs::create_directories(dir.file("shots" + odd + "/01_title.png"));
  const struct {
    std::string args;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {quoted("-" + odd), 2, {"unexpected argument '-" + shown + "'"}},
      {quoted(dir.file("none" + odd)) + " out", 2, {"'" + dir.file("none" + shown) + "' is not"}},
      {quoted(HO_DEFAULT_ASSET_DIR) + " " + quoted(dir.file("a_file/out" + odd)),
       2,
       {"folder '" + dir.file("a_file/out" + shown) + "' for"}},
      {quoted(dir.file("pack" + odd)) + " " + quoted(dir.file("shots" + odd)),
       1,
       {dir.file("shots" + shown + "/01_title.png: not drawn"),
        "run check-pack " + dir.file("pack" + shown)}},
  };
  for (const auto& c : cases) {
    const CommandRun run = preview(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    for (const std::string& words : c.said) {
      EXPECT_NE(run.err.find(words), std::string::npos) << words << "\nnot in:\n" << run.err;
    }
    EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
  }
}

// Marks that stick out of the picture are clipped to it, and a number whose corner lies off
// the picture is moved onto it whole.
TEST(PreviewMarksTest, ClipsOutlinesAndKeepsNumbersOnThePicture) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 80, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 120, 10));
  packpreview::outlineBox(s, {-50, -50, 100, 100});
  EXPECT_EQ(at(s, 48, 20), kLight);  // its right edge, the part on the picture
  EXPECT_EQ(at(s, 20, 48), kLight);  // its bottom edge
  EXPECT_EQ(at(s, 60, 20), (Colour{10, 120, 10}));

  const SDL_Rect plate = packpreview::numberPlate(7);
  packpreview::drawNumber(s, 7, 500, -40);
  EXPECT_EQ(at(s, 100 - plate.w, 0), kLight);  // the plate's corner, moved in
  EXPECT_EQ(at(s, 99, plate.h - 1), kLight);
  EXPECT_EQ(at(s, 100 - plate.w - 1, 0), (Colour{10, 120, 10}));
  SDL_FreeSurface(s);
}

}  // namespace

// The browser's pack made from a studio's folder: pictures recompressed without changing a
// pixel (reduced to 256 colours only when asked), sounds the browser's build cannot decode
// (FLAC) converted under their own names, and a sound it can neither decode nor convert named.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/flac_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_world::TempDir;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool onPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A picture in many more than 256 colours, as a studio's art is: two pictures of the generated
// pack blended half and half.
void writeBlend(const std::string& file) {
  SDL_Surface* under = IMG_Load((std::string(HO_ASSET_DIR) + "/BG1.png").c_str());
  SDL_Surface* over = IMG_Load((std::string(HO_ASSET_DIR) + "/main_screen_bg.png").c_str());
  ASSERT_NE(under, nullptr);
  ASSERT_NE(over, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(under, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(s, nullptr);
  SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(over, 128);
  SDL_BlitSurface(over, nullptr, s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
  SDL_FreeSurface(over);
  SDL_FreeSurface(under);
}

// The RGBA pixels of a picture, top row first.
std::vector<std::uint32_t> pixels(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (raw == nullptr) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                             y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return out;
}

struct Made {
  int status = -1;
  std::string err;
};

class StudioPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"optipng", "pngquant", "oggenc"}) {
      if (!onPath(tool))
        GTEST_SKIP() << tool << " is not installed (scripts/web-setup installs it)";
    }
    source_ = dir_.file("studio");
    fs::create_directories(source_);
    fs::copy_file(std::string(HO_ASSET_DIR) + "/fonts.txt", source_ + "/fonts.txt");
    fs::copy_file(std::string(HO_ASSET_DIR) + "/Button.mp3", source_ + "/Button.mp3");
    fs::copy_file(std::string(HO_ASSET_DIR) + "/Scroll.mp3", source_ + "/Scroll.mp3");
    writeBlend(source_ + "/BG1.png");
    dir_.write("studio/Hint.mp3", testing_world::constantFlac(12));
  }
  Made make(const std::string& pictures) {
    const std::string command = std::string("/usr/bin/python3 '") + HO_SOURCE_DIR +
                                "/tools/webpack/make_web_pack.py' '" + source_ + "' '" + dest() +
                                "' '" + HO_BINARY_DIR + "/label_texts.json' --jobs 2 --pictures " +
                                pictures + " 2> '" + dir_.file("err") + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir_.file("err"))};
  }
  std::string dest() const { return dir_.file("web"); }

  TempDir dir_;
  std::string source_;
};

TEST_F(StudioPackTest, RecompressesPicturesWithoutChangingAPixelAndConvertsSounds) {
  const Made made = make("lossless");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::uint32_t> original = pixels(source_ + "/BG1.png");
  ASSERT_GT(std::set<std::uint32_t>(original.begin(), original.end()).size(), 256u);
  EXPECT_EQ(pixels(dest() + "/BG1.png"), original);
  EXPECT_LE(fs::file_size(dest() + "/BG1.png"), fs::file_size(source_ + "/BG1.png"));
  // A sound the browser decodes is copied; FLAC becomes Ogg Vorbis under its own name.
  EXPECT_EQ(readFile(dest() + "/Button.mp3"), readFile(source_ + "/Button.mp3"));
  const std::string hint = readFile(dest() + "/Hint.mp3");
  EXPECT_EQ(hint.substr(0, 4), "OggS");
  EXPECT_NE(hint.find("\x01vorbis"), std::string::npos);
  EXPECT_TRUE(fs::exists(dest() + "/fonts.txt"));
}

TEST_F(StudioPackTest, ReducesColoursOnlyWhenAsked) {
  ASSERT_EQ(make("reduce").status, 0);
  const std::vector<std::uint32_t> reduced = pixels(dest() + "/BG1.png");
  ASSERT_EQ(reduced.size(), 1024u * 768u);
  EXPECT_LE(std::set<std::uint32_t>(reduced.begin(), reduced.end()).size(), 256u);
  EXPECT_LT(fs::file_size(dest() + "/BG1.png"), fs::file_size(source_ + "/BG1.png"));
}

TEST_F(StudioPackTest, NamesASoundTheBrowserCannotDecode) {
  // The start of an Ogg Opus stream: Ogg, but not Vorbis.
  dir_.writeFile(source_ + "/Scroll.mp3", std::string("OggS") + std::string(24, '\0') + "OpusHead");
  const Made made = make("lossless");
  EXPECT_EQ(made.status, 1);
  EXPECT_NE(made.err.find("Scroll.mp3: a sound format the browser's build does not decode"),
            std::string::npos)
      << made.err;
}

}  // namespace

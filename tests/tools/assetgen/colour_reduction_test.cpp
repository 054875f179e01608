// Colour reduction of the big pictures: few colours, each pixel close to where it was.
#include "tools/assetgen/colour_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

std::set<std::uint32_t> coloursOf(const Canvas& canvas) {
  std::set<std::uint32_t> colours;
  const auto& p = canvas.pixels();
  for (std::size_t i = 0; i < p.size(); i += 4) colours.insert(assetgen::packedPixel(&p[i]));
  return colours;
}

// Per pixel, the largest difference of any channel.
std::vector<int> pixelErrors(const Canvas& a, const Canvas& b) {
  std::vector<int> errors(a.pixels().size() / 4, 0);
  for (std::size_t i = 0; i < a.pixels().size(); ++i) {
    errors[i / 4] = std::max(errors[i / 4], std::abs(a.pixels()[i] - b.pixels()[i]));
  }
  return errors;
}

// A sky-like picture: a smooth two-channel gradient with flat shapes on it.
Canvas gradientWithShapes() {
  Canvas canvas(256, 192);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      canvas.set(x, y, Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 255});
    }
  }
  canvas.fillEllipse(60, 60, 30, 20, Rgba{220, 60, 50, 255});
  canvas.fillRoundRect(120, 100, 80, 40, 10, Rgba{250, 200, 40, 255});
  return canvas;
}

TEST(ColourReduction, APictureWithFewColoursIsUnchanged) {
  Canvas canvas(40, 30, Rgba{10, 20, 30, 255});
  canvas.fillRect(5, 5, 10, 10, Rgba{200, 100, 0, 128});
  EXPECT_EQ(assetgen::reduceColours(canvas, 256).pixels(), canvas.pixels());
}

TEST(ColourReduction, ManyColoursBecomeAtMostTheLimitAndStayClose) {
  const Canvas picture = gradientWithShapes();
  ASSERT_GT(coloursOf(picture).size(), 10000u);
  for (int limit : {256, 64}) {
    const Canvas reduced = assetgen::reduceColours(picture, limit);
    EXPECT_LE(coloursOf(reduced).size(), static_cast<std::size_t>(limit)) << limit;
    // 256 colours over a 256 x 192 gradient: cells of about 14 x 14 levels. The rare blends
    // at the shapes' edges weigh little and may land further off, but never far.
    const std::vector<int> errors = pixelErrors(picture, reduced);
    const int close = limit == 256 ? 12 : 24;
    const auto near =
        std::count_if(errors.begin(), errors.end(), [close](int e) { return e <= close; });
    EXPECT_GE(near, static_cast<long>(errors.size() * 99 / 100)) << limit;
    EXPECT_LE(*std::max_element(errors.begin(), errors.end()), 64) << limit;
  }
}

TEST(ColourReduction, OpaquePicturesStayOpaqueAndTheResultIsRepeatable) {
  const Canvas picture = gradientWithShapes();
  const Canvas reduced = assetgen::reduceColours(picture, 256);
  for (std::size_t i = 3; i < reduced.pixels().size(); i += 4) {
    ASSERT_EQ(reduced.pixels()[i], 255) << "pixel " << i / 4;
  }
  EXPECT_EQ(assetgen::reduceColours(picture, 256).pixels(), reduced.pixels());
}

}  // namespace

#include "tools/assetgen/colour_reduction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace assetgen {

namespace {

constexpr int kRefineRounds = 4;

// One distinct colour of the picture (as its packed pixel and as channels) and how many
// pixels have it.
struct Entry {
  std::uint32_t key;
  std::array<int, 4> rgba;
  long count;
};

// A box of the median cut: a run of entries.
struct Box {
  std::size_t begin, end;
  long pixels;
  int axis;    // the channel with the widest range
  int spread;  // that range
};

Box makeBox(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
  std::array<int, 4> lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
  long pixels = 0;
  for (std::size_t i = begin; i < end; ++i) {
    for (int c = 0; c < 4; ++c) {
      lo[c] = std::min(lo[c], entries[i].rgba[c]);
      hi[c] = std::max(hi[c], entries[i].rgba[c]);
    }
    pixels += entries[i].count;
  }
  Box box{begin, end, pixels, 0, -1};
  for (int c = 0; c < 4; ++c) {
    if (hi[c] - lo[c] > box.spread) {
      box.spread = hi[c] - lo[c];
      box.axis = c;
    }
  }
  return box;
}

// Squared distance; alpha weighs three times a colour channel, so that opaque pixels keep
// opaque colours and edges keep their softness.
long distance(const std::array<int, 4>& a, const std::array<int, 4>& b) {
  long d = 0;
  for (int c = 0; c < 3; ++c) d += static_cast<long>(a[c] - b[c]) * (a[c] - b[c]);
  const long alpha = 3L * (a[3] - b[3]);
  return d + alpha * alpha;
}

int nearest(const std::vector<std::array<int, 4>>& palette, const std::array<int, 4>& rgba) {
  int best = 0;
  long best_distance = -1;
  for (std::size_t k = 0; k < palette.size(); ++k) {
    const long d = distance(palette[k], rgba);
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<int>(k);
    }
  }
  return best;
}

}  // namespace

Canvas reduceColours(const Canvas& picture, int colours) {
  colours = std::clamp(colours, 1, 256);
  const std::size_t count = static_cast<std::size_t>(picture.width()) * picture.height();
  const std::uint8_t* pixels = picture.pixels().data();

  std::unordered_map<std::uint32_t, long> histogram;
  for (std::size_t i = 0; i < count; ++i) ++histogram[packedPixel(pixels + i * 4)];
  std::vector<Entry> entries;
  entries.reserve(histogram.size());
  for (const auto& [rgba, n] : histogram) {
    entries.push_back({rgba,
                       {static_cast<int>(rgba >> 24), static_cast<int>(rgba >> 16 & 0xff),
                        static_cast<int>(rgba >> 8 & 0xff), static_cast<int>(rgba & 0xff)},
                       n});
  }
  // A fixed order, whatever the hash map's.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.rgba < b.rgba; });
  if (entries.size() <= static_cast<std::size_t>(colours)) return picture;

  // Median cut: split the box whose widest channel, weighted by its pixels, is largest, at
  // the pixel median along that channel.
  std::vector<Box> boxes{makeBox(entries, 0, entries.size())};
  while (boxes.size() < static_cast<std::size_t>(colours)) {
    std::size_t pick = boxes.size();
    double best = 0;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      const double score = static_cast<double>(boxes[k].spread) * boxes[k].pixels;
      if (boxes[k].end - boxes[k].begin > 1 && score > best) {
        best = score;
        pick = k;
      }
    }
    if (pick == boxes.size()) break;
    const Box box = boxes[pick];
    const int axis = box.axis;
    std::stable_sort(
        entries.begin() + box.begin, entries.begin() + box.end,
        [axis](const Entry& a, const Entry& b) { return a.rgba[axis] < b.rgba[axis]; });
    long seen = 0;
    std::size_t split = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += entries[i].count;
      split = i + 1;
      if (seen * 2 >= box.pixels) break;
    }
    boxes[pick] = makeBox(entries, box.begin, split);
    boxes.push_back(makeBox(entries, split, box.end));
  }

  auto mean = [&entries](std::size_t begin, std::size_t end) {
    std::array<long, 4> sum{};
    long n = 0;
    for (std::size_t i = begin; i < end; ++i) {
      for (int c = 0; c < 4; ++c) sum[c] += entries[i].rgba[c] * entries[i].count;
      n += entries[i].count;
    }
    std::array<int, 4> out{};
    for (int c = 0; c < 4; ++c) out[c] = static_cast<int>((sum[c] + n / 2) / n);
    return out;
  };
  std::vector<std::array<int, 4>> palette;
  for (const Box& box : boxes) palette.push_back(mean(box.begin, box.end));

  // Refinement: each palette colour moves to the mean of the colours nearest to it.
  std::vector<int> owner(entries.size());
  for (int round = 0; round < kRefineRounds; ++round) {
    std::vector<std::array<long, 4>> sums(palette.size(), std::array<long, 4>{});
    std::vector<long> weights(palette.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      owner[i] = nearest(palette, entries[i].rgba);
      for (int c = 0; c < 4; ++c) sums[owner[i]][c] += entries[i].rgba[c] * entries[i].count;
      weights[owner[i]] += entries[i].count;
    }
    for (std::size_t k = 0; k < palette.size(); ++k) {
      if (weights[k] == 0) continue;
      for (int c = 0; c < 4; ++c) {
        palette[k][c] = static_cast<int>((sums[k][c] + weights[k] / 2) / weights[k]);
      }
    }
  }
  // Each colour of the picture to the palette entry it takes.
  std::unordered_map<std::uint32_t, int> mapped;
  for (const Entry& e : entries) mapped[e.key] = nearest(palette, e.rgba);
  Canvas out(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * picture.width() + x) * 4;
      const std::array<int, 4>& c = palette[mapped[packedPixel(p)]];
      out.set(x, y,
              Rgba{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                   static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3])});
    }
  }
  return out;
}

}  // namespace assetgen

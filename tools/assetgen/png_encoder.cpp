/*
 * Turns the pixels of a canvas into the bytes of a PNG. encodePng counts the colours to choose
 * between indexed, RGB and RGBA storage, and lays the pixels out as Scanlines. It then filters and
 * compresses them in several ways, keeps the smallest stream and wraps it in chunks. Nothing is
 * kept between calls, and an empty result means that no compression attempt succeeded.
 */
#include "tools/assetgen/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

namespace assetgen {

namespace {

// An index is stored in one byte, so 256 entries is the most it can address.
constexpr int kMaxPalette = 256;

// None and Paeth apply one filter to the whole image, while Adaptive chooses again for every row.
enum class FilterChoice { None, Paeth, Adaptive };

// The pixels in the form the file stores them: one row of `stride` bytes per canvas row,
// `channels` bytes per pixel (1 for an index).
struct Scanlines {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> rows;
  // The width is widened before the multiplication, so the product is not computed in int.
  std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
};

// Picks whichever of left (a), above (b) and upper left (c) lies closest to a + b - c. For a = 10,
// b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then
// b; a PNG decoder uses the same order, so changing it would corrupt the picture.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Filters one row with filter type `type` (0 none, 1 sub, 2 up, 3 average, 4 Paeth).
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* prior, std::size_t stride,
               int bpp, std::uint8_t* out) {
  for (std::size_t i = 0; i < stride; ++i) {
    // Neighbours outside the image count as 0: those left of the first pixel, and the whole row
    // above when prior is null. The distance is bpp bytes, so red is compared with red and not
    // with the blue beside it.
    const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
    const int b = prior != nullptr ? prior[i] : 0;
    const int c = prior != nullptr && i >= static_cast<std::size_t>(bpp) ? prior[i - bpp] : 0;
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = a;
        break;
      case 2:
        predicted = b;
        break;
      case 3:
        // The sum is formed in int and does not wrap: 200 and 100 give 150.
        predicted = (a + b) / 2;
        break;
      case 4:
        predicted = paeth(a, b, c);
        break;
      default:
        break;
    }
    // The difference is kept modulo 256, so 5 minus a prediction of 10 is stored as 251, and a
    // decoder gets 5 back by adding 10 modulo 256.
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// The filter bytes and filtered rows that deflate compresses.
std::vector<std::uint8_t> filtered(const Scanlines& image, FilterChoice choice) {
  const std::size_t stride = image.stride();
  // One extra byte per row holds its filter type, hence stride + 1 here and in the row offsets
  // below.
  std::vector<std::uint8_t> out((stride + 1) * image.height);
  std::vector<std::uint8_t> trial(stride);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = &image.rows[y * stride];
    // Prediction uses the unfiltered pixels of the row above, not the output already written for
    // it.
    const std::uint8_t* prior = y > 0 ? row - stride : nullptr;
    std::uint8_t* dst = &out[y * (stride + 1)];
    int type = 0;
    switch (choice) {
      case FilterChoice::None:
        type = 0;
        break;
      case FilterChoice::Paeth:
        type = 4;
        break;
      case FilterChoice::Adaptive: {
        // The usual heuristic: the filter whose bytes, read as signed, sum smallest.
        long best = -1;
        for (int t = 0; t <= 4; ++t) {
          filterRow(t, row, prior, stride, image.channels, trial.data());
          long sum = 0;
          // A byte of 255 stands for -1 and counts as 1, while 128 counts as 128.
          for (std::uint8_t v : trial) sum += v < 128 ? v : 256 - v;
          // The -1 in best marks that nothing has been tried yet. A tie keeps the lower filter
          // type, so the choice is repeatable.
          if (best < 0 || sum < best) {
            best = sum;
            type = t;
          }
        }
        break;
      }
    }
    dst[0] = static_cast<std::uint8_t>(type);
    // The chosen filter runs once more, because trial holds the last type tried and not the best
    // one.
    filterRow(type, row, prior, stride, image.channels, dst + 1);
  }
  return out;
}

// Compresses everything in one call and returns an empty vector on failure, which encodePng takes
// as a lost candidate.
std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& data, int strategy) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, strategy) != Z_OK) return {};
  // deflateBound gives an upper limit for the compressed size, so a single call with Z_FINISH has
  // room to reach the end of the stream.
  std::vector<std::uint8_t> out(deflateBound(&stream, data.size()));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // The leading :: names zlib's function, since this wrapper has the same name.
  const int result = ::deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

// Appends the value with its highest byte first, as PNG requires: 1024 becomes 0, 0, 4, 0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length has been written. The type must have four characters.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
  const int width = canvas.width(), height = canvas.height();
  const std::size_t count = static_cast<std::size_t>(width) * height;
  const std::uint8_t* pixels = canvas.pixels().data();

  // Distinct colours, in a fixed order, until there are too many for a palette.
  std::map<std::uint32_t, int> palette;
  bool opaque = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = pixels + i * 4;
    opaque = opaque && p[3] == 255;
    // The map can grow to 257 entries and then stops, which is enough to show that a palette is
    // impossible. The loop still runs on, because opaque depends on every pixel.
    if (palette.size() <= kMaxPalette) palette.emplace(packedPixel(p), 0);
  }
  const bool indexed = palette.size() <= kMaxPalette;

  Scanlines image;
  image.width = width;
  image.height = height;
  std::uint8_t colour_type = 0;
  std::vector<std::uint8_t> plte, trns;
  if (indexed) {
    // Entries with transparency first, so that the tRNS chunk stays short.
    std::vector<std::uint32_t> order;
    // The map yields its keys in ascending order, so the palette does not depend on where a colour
    // first appears.
    for (const auto& [rgba, unused] : palette) order.push_back(rgba);
    // Alpha sits in the low byte of a packed pixel. Sorting by it puts the fully opaque entries
    // last.
    std::stable_sort(order.begin(), order.end(),
                     [](std::uint32_t a, std::uint32_t b) { return (a & 0xff) < (b & 0xff); });
    for (std::size_t k = 0; k < order.size(); ++k) {
      palette[order[k]] = static_cast<int>(k);
      plte.push_back(static_cast<std::uint8_t>(order[k] >> 24));
      plte.push_back(static_cast<std::uint8_t>(order[k] >> 16));
      plte.push_back(static_cast<std::uint8_t>(order[k] >> 8));
      // A tRNS chunk may be shorter than the palette, and entries past its end are opaque. Alphas
      // 0, 128, 255, 255 therefore need just the two bytes 0 and 128. This depends on the sort
      // above.
      if ((order[k] & 0xff) != 255) trns.push_back(static_cast<std::uint8_t>(order[k]));
    }
    colour_type = 3;
    image.channels = 1;
    image.rows.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // Each pixel's colour was entered in the map by the counting loop, so this lookup finds an
      // existing key and adds none.
      image.rows[i] = static_cast<std::uint8_t>(palette[packedPixel(pixels + i * 4)]);
    }
  } else if (opaque) {
    colour_type = 2;
    image.channels = 3;
    image.rows.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
      std::copy_n(pixels + i * 4, 3, &image.rows[i * 3]);
    }
  } else {
    colour_type = 6;
    image.channels = 4;
    image.rows.assign(pixels, pixels + count * 4);
  }

  // Flat cartoon colours pack best unfiltered (long runs of equal bytes); indexed rows
  // always do, colour rows with gradients may gain from prediction.
  const std::vector<FilterChoice> filters =
      indexed ? std::vector<FilterChoice>{FilterChoice::None}
              : std::vector<FilterChoice>{FilterChoice::None, FilterChoice::Adaptive,
                                          FilterChoice::Paeth};
  std::vector<std::uint8_t> best;
  for (FilterChoice filter : filters) {
    const std::vector<std::uint8_t> rows = filtered(image, filter);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
      // Z_FILTERED is tuned for the small values that prediction leaves, so it is not tried on
      // unfiltered rows.
      if (strategy == Z_FILTERED && filter == FilterChoice::None) continue;
      std::vector<std::uint8_t> packed = deflate(rows, strategy);
      // A failed attempt is passed over, and on equal size the earlier one stays.
      if (!packed.empty() && (best.empty() || packed.size() < best.size())) best.swap(packed);
    }
  }
  if (best.empty()) return {};

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // Eight bits per sample or index, the colour type, then zeros for the compression method, filter
  // method and no interlacing.
  header.insert(header.end(), {8, colour_type, 0, 0, 0});
  chunk(out, "IHDR", header);
  // PNG requires PLTE before tRNS and both before IDAT, so these calls must keep their order.
  if (indexed) {
    chunk(out, "PLTE", plte);
    if (!trns.empty()) chunk(out, "tRNS", trns);
  }
  chunk(out, "IDAT", best);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace assetgen

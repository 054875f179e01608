#include "engine/gif_image.h"

#include <array>

namespace engine {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t le16(Bytes b, std::size_t i) {
  return std::uint32_t{b[i]} | (std::uint32_t{b[i + 1]} << 8);
}

// Skips data sub-blocks from `i` to just past their terminator (or to the end).
std::size_t skipSubBlocks(Bytes b, std::size_t i) {
  while (i < b.size()) {
    const std::size_t count = b[i++];
    if (count == 0) break;
    i += count;
  }
  return i;
}

std::size_t colourTableBytes(std::uint8_t flags) {
  return (flags & 0x80) != 0 ? 3u << ((flags & 0x07) + 1) : 0;
}

// Sizes of 0 are unreadable, above the cap too large.
ImageRead sized(std::uint32_t w, std::uint32_t h, Size& out) {
  if (w == 0 || h == 0) return ImageRead::Unreadable;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return w > kMaxImageSide || h > kMaxImageSide ? ImageRead::TooLarge : ImageRead::Ok;
}

// Reads LZW codes, least significant bit first, from a frame's data sub-blocks joined.
class CodeReader {
 public:
  explicit CodeReader(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  // The next code of `width` bits, or -1 when the data is used up.
  int next(int width) {
    while (count_ < width) {
      if (at_ >= data_.size()) return -1;
      bits_ |= static_cast<std::uint32_t>(data_[at_++]) << count_;
      count_ += 8;
    }
    const int code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t at_ = 0;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// Where pixel `n` of the frame goes: rows in order, or in the four interlaced passes.
class RowOrder {
 public:
  RowOrder(std::uint32_t height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  std::uint32_t row() const { return row_; }
  // Moves to the next row; false when the frame is full.
  bool advance() {
    if (!interlaced_) return ++row_ < height_;
    static constexpr std::uint32_t kStart[] = {0, 4, 2, 1};
    static constexpr std::uint32_t kStep[] = {8, 8, 4, 2};
    row_ += kStep[pass_];
    while (row_ >= height_) {
      if (++pass_ == 4) return false;
      row_ = kStart[pass_];
    }
    return true;
  }

 private:
  std::uint32_t height_;
  bool interlaced_;
  int pass_ = 0;
  std::uint32_t row_ = 0;
};

}  // namespace

ImageRead findGifFrame(Bytes b, GifFrame& frame, Size& out) {
  if (imageFormatOf(b) != ImageFormat::Gif || b.size() < 13) return ImageRead::Unreadable;
  const ImageRead screen = sized(le16(b, 6), le16(b, 8), out);
  if (screen != ImageRead::Ok) return screen;
  std::size_t i = 13;
  const std::size_t global_table = colourTableBytes(b[10]);
  if (i + global_table <= b.size()) frame.palette = b.subspan(i, global_table);
  i += global_table;
  int transparent = -1;
  while (i < b.size()) {
    const std::uint8_t introducer = b[i++];
    if (introducer == ';') break;  // the trailer: no frame
    if (introducer == '!') {       // extension: a label, then sub-blocks
      if (i >= b.size()) break;
      const std::uint8_t label = b[i++];
      if (label == 0xF9 && i < b.size()) {  // graphic control: flags, delay, transparent index
        const std::size_t length = b[i];
        if (length >= 4 && i + 5 <= b.size()) {
          transparent = (b[i + 1] & 0x01) != 0 ? b[i + 4] : -1;
        }
        i += 1 + length;
      }
      i = skipSubBlocks(b, i);
      continue;
    }
    if (introducer != ',') continue;
    // Image descriptor: left, top, width, height, flags; a local colour table; the LZW
    // minimum code size.
    if (i + 9 > b.size()) break;
    const std::uint32_t w = le16(b, i + 4), h = le16(b, i + 6);
    const std::uint8_t flags = b[i + 8];
    Size size;
    const ImageRead read = sized(w, h, size);
    if (read == ImageRead::TooLarge) {
      out = size;
      return read;
    }
    i += 9;
    const std::size_t local_table = colourTableBytes(flags);
    const std::size_t table_at = i;
    i += local_table;
    if (i >= b.size()) break;
    const std::uint8_t code_size = b[i++];
    if (read == ImageRead::Ok && code_size <= 12) {
      out = size;
      frame.width = w;
      frame.height = h;
      frame.interlaced = (flags & 0x40) != 0;
      frame.code_size = code_size;
      frame.data = i;
      if (local_table > 0) frame.palette = b.subspan(table_at, local_table);
      frame.transparent = transparent;
      return ImageRead::Ok;
    }
  }
  return ImageRead::Unreadable;
}

bool decodeGif(Bytes b, GifPixels& out, std::string& problem) {
  GifFrame frame;
  Size size;
  const ImageRead read = findGifFrame(b, frame, size);
  if (read != ImageRead::Ok) {
    problem = read == ImageRead::TooLarge ? "is larger than the image size limit"
                                          : "is not a GIF image with a frame";
    return false;
  }
  const int min_size = frame.code_size;
  if (min_size < 2 || min_size > 8) {
    problem = "has an LZW code size of " + std::to_string(min_size);
    return false;
  }
  std::vector<std::uint8_t> data;
  for (std::size_t i = frame.data; i < b.size();) {
    const std::size_t count = b[i++];
    if (count == 0) break;
    const std::size_t end = std::min(b.size(), i + count);
    data.insert(data.end(), b.begin() + static_cast<std::ptrdiff_t>(i),
                b.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  if (data.empty()) {
    problem = "has a frame without pixel data";
    return false;
  }

  // The frame as colour indices, filled in decoding order.
  const std::size_t w = frame.width, h = frame.height;
  std::vector<std::uint8_t> indices(w * h, 0);
  RowOrder rows(frame.height, frame.interlaced);
  std::size_t x = 0;
  bool full = false;
  const auto put = [&](std::uint8_t index) {
    if (full) return;
    indices[rows.row() * w + x] = index;
    if (++x == w) {
      x = 0;
      full = !rows.advance();
    }
  };

  // The code table: each code past the first free one is an earlier code (`prefix`, always
  // a smaller code) plus one index, so every chain ends and is at most 4096 long.
  constexpr int kMaxCodes = 4096;
  std::array<std::uint16_t, kMaxCodes> prefix{};
  std::array<std::uint8_t, kMaxCodes> suffix{};
  std::array<std::uint8_t, kMaxCodes> first{};
  std::array<std::uint8_t, kMaxCodes> chain{};
  const int clear = 1 << min_size;
  const int end = clear + 1;
  for (int code = 0; code < clear; ++code) {
    suffix[code] = static_cast<std::uint8_t>(code);
    first[code] = static_cast<std::uint8_t>(code);
  }
  const auto emit = [&](int code) {
    int length = 0;
    int c = code;
    for (; c >= clear; c = prefix[c]) chain[length++] = suffix[c];
    chain[length++] = suffix[c];
    while (length > 0 && !full) put(chain[--length]);
  };
  CodeReader codes(std::move(data));
  int width = min_size + 1;
  int next = clear + 2;
  int previous = -1;
  while (!full) {
    const int code = codes.next(width);
    if (code < 0 || code == end) break;
    if (code == clear) {
      width = min_size + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code >= clear) break;  // the first code after a clear must be an index
      emit(code);
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) break;  // not yet defined
    const std::uint8_t head = code < next ? first[code] : first[previous];
    if (next < kMaxCodes) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      suffix[next] = head;
      first[next] = first[previous];
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    emit(code);
    previous = code;
  }

  out.width = frame.width;
  out.height = frame.height;
  out.rgba.assign(w * h * 4, 0);
  for (std::size_t p = 0; p < w * h; ++p) {
    const std::size_t colour = std::size_t{indices[p]} * 3;
    std::uint8_t* pixel = &out.rgba[p * 4];
    if (colour + 3 <= frame.palette.size()) {
      pixel[0] = frame.palette[colour];
      pixel[1] = frame.palette[colour + 1];
      pixel[2] = frame.palette[colour + 2];
    }
    pixel[3] = static_cast<int>(indices[p]) == frame.transparent ? 0 : 255;
  }
  return true;
}

}  // namespace engine

#include "engine/inflate.h"

#include <array>
#include <cstdio>

namespace engine {

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralCodes = 288;  // literal/length alphabet, including two unused codes
constexpr int kDistanceCodes = 32;  // distance alphabet, including two unused codes
constexpr int kEndOfBlock = 256;

bool refuse(std::string& error, const char* reason) {
  error = reason;
  return false;
}

// Reads a byte stream least significant bit first, as DEFLATE packs it.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

  // Takes `count` (0..16) bits; false when the input runs out.
  bool bits(int count, std::uint32_t& value) {
    while (bit_count_ < count) {
      if (pos_ >= in_.size()) return false;
      buffer_ |= static_cast<std::uint32_t>(in_[pos_++]) << bit_count_;
      bit_count_ += 8;
    }
    value = buffer_ & ((1u << count) - 1);
    buffer_ >>= count;
    bit_count_ -= count;
    return true;
  }
  bool bit(std::uint32_t& value) { return bits(1, value); }

  // Drops the bits left in the current byte (stored blocks start on a byte boundary).
  void alignToByte() {
    buffer_ = 0;
    bit_count_ = 0;
  }
  // Bytes read so far; a partly used byte counts as read.
  std::size_t position() const { return pos_; }
  std::span<const std::uint8_t> rest() const { return in_.subspan(pos_); }
  void skip(std::size_t n) { pos_ += n; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::uint32_t buffer_ = 0;
  int bit_count_ = 0;
};

// A canonical Huffman code: how many codes have each length, and the symbols in code order.
// Decoding walks the lengths one bit at a time, which needs no large tables and cannot read
// outside the arrays whatever the input holds.
struct Huffman {
  std::array<std::uint16_t, kMaxCodeBits + 1> count{};
  std::array<std::uint16_t, kLiteralCodes> symbol{};

  // Builds from code lengths (0 = symbol unused). Refuses an over-subscribed set of lengths
  // and an incomplete one, with the two exceptions that encoders write and RFC 1951 allows:
  // no code at all (a block of literals only has one distance code of zero bits), on which
  // any decode fails, and a single one-bit code (a block with one distance).
  bool build(const std::uint8_t* lengths, int n) {
    count.fill(0);
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    int used = n - count[0];
    count[0] = 0;
    if (used == 0) return true;
    int left = 1;  // codes still available at the current length
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = left * 2 - count[len];
      if (left < 0) return false;
    }
    if (left > 0 && !(used == 1 && count[1] == 1)) return false;
    std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
    for (int len = 1; len <= kMaxCodeBits; ++len) offset[len + 1] = offset[len] + count[len];
    for (int s = 0; s < n; ++s) {
      if (lengths[s] != 0) symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
    }
    return true;
  }

  // The next symbol, or -1 when the input ends or the bits match no code.
  int decode(BitReader& reader) const {
    int code = 0;   // bits read so far, first bit most significant
    int first = 0;  // first code of the current length
    int index = 0;  // index of that code's symbol
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      std::uint32_t b;
      if (!reader.bit(b)) return -1;
      code |= static_cast<int>(b);
      int n = count[len];
      if (code - first < n) return symbol[index + (code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }
};

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class Inflater {
 public:
  Inflater(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t max_output)
      : reader_(in), out_(out), start_(out.size()), max_output_(max_output) {}

  bool run(std::string& error) {
    std::uint32_t last = 0;
    do {
      std::uint32_t type;
      if (!reader_.bit(last) || !reader_.bits(2, type))
        return refuse(error, "truncated block header");
      bool ok = false;
      switch (type) {
        case 0:
          ok = storedBlock(error);
          break;
        case 1:
          ok = fixedBlock(error);
          break;
        case 2:
          ok = dynamicBlock(error);
          break;
        default:
          return refuse(error, "reserved block type");
      }
      if (!ok) return false;
    } while (last == 0);
    return true;
  }

  std::size_t consumed() const { return reader_.position(); }

 private:
  bool roomFor(std::size_t n, std::string& error) {
    if (out_.size() - start_ + n > max_output_) {
      char text[64];
      std::snprintf(text, sizeof(text), "output exceeds %zu bytes", max_output_);
      error = text;
      return false;
    }
    return true;
  }

  bool storedBlock(std::string& error) {
    reader_.alignToByte();
    std::span<const std::uint8_t> rest = reader_.rest();
    if (rest.size() < 4) return refuse(error, "truncated stored block");
    unsigned len = rest[0] | (rest[1] << 8);
    unsigned nlen = rest[2] | (rest[3] << 8);
    if ((len ^ 0xFFFFu) != nlen) return refuse(error, "stored block length check failed");
    if (rest.size() - 4 < len) return refuse(error, "truncated stored block");
    if (!roomFor(len, error)) return false;
    out_.insert(out_.end(), rest.begin() + 4, rest.begin() + 4 + len);
    reader_.skip(4 + len);
    return true;
  }

  bool fixedBlock(std::string& error) {
    if (!fixed_built_) {
      std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
      for (int s = 0; s < 144; ++s) lengths[s] = 8;
      for (int s = 144; s < 256; ++s) lengths[s] = 9;
      for (int s = 256; s < 280; ++s) lengths[s] = 7;
      for (int s = 280; s < kLiteralCodes; ++s) lengths[s] = 8;
      for (int s = 0; s < kDistanceCodes; ++s) lengths[kLiteralCodes + s] = 5;
      fixed_literals_.build(lengths.data(), kLiteralCodes);
      fixed_distances_.build(lengths.data() + kLiteralCodes, kDistanceCodes);
      fixed_built_ = true;
    }
    return codes(fixed_literals_, fixed_distances_, error);
  }

  bool dynamicBlock(std::string& error) {
    std::uint32_t hlit, hdist, hclen;
    if (!reader_.bits(5, hlit) || !reader_.bits(5, hdist) || !reader_.bits(4, hclen)) {
      return refuse(error, "truncated dynamic block header");
    }
    int literal_count = static_cast<int>(hlit) + 257;
    int distance_count = static_cast<int>(hdist) + 1;
    int length_code_count = static_cast<int>(hclen) + 4;
    if (literal_count > 286 || distance_count > 30) return refuse(error, "too many codes");

    static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> code_length_lengths{};
    for (int i = 0; i < length_code_count; ++i) {
      std::uint32_t v;
      if (!reader_.bits(3, v)) return refuse(error, "truncated code lengths");
      code_length_lengths[kOrder[i]] = static_cast<std::uint8_t>(v);
    }
    Huffman length_code;
    if (!length_code.build(code_length_lengths.data(), 19)) {
      return refuse(error, "bad code length code");
    }

    // Literal/length and distance code lengths form one sequence; repeats may cross between them.
    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    int total = literal_count + distance_count;
    int i = 0;
    while (i < total) {
      int sym = length_code.decode(reader_);
      if (sym < 0) return refuse(error, "bad code length");
      if (sym < 16) {
        lengths[i++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      std::uint32_t repeat;
      bool ok;
      if (sym == 16) {
        if (i == 0) return refuse(error, "repeat with no previous length");
        value = lengths[i - 1];
        ok = reader_.bits(2, repeat);
        repeat += 3;
      } else if (sym == 17) {
        ok = reader_.bits(3, repeat);
        repeat += 3;
      } else {
        ok = reader_.bits(7, repeat);
        repeat += 11;
      }
      if (!ok) return refuse(error, "truncated code lengths");
      if (i + static_cast<int>(repeat) > total) return refuse(error, "code lengths overrun");
      for (std::uint32_t r = 0; r < repeat; ++r) lengths[i++] = value;
    }
    if (lengths[kEndOfBlock] == 0) return refuse(error, "no end-of-block code");

    Huffman literals;
    Huffman distances;
    if (!literals.build(lengths.data(), literal_count)) return refuse(error, "bad literal code");
    if (!distances.build(lengths.data() + literal_count, distance_count)) {
      return refuse(error, "bad distance code");
    }
    return codes(literals, distances, error);
  }

  // Decodes literals and back-references until the end-of-block code.
  bool codes(const Huffman& literals, const Huffman& distances, std::string& error) {
    for (;;) {
      int sym = literals.decode(reader_);
      if (sym < 0) return refuse(error, "bad literal/length code");
      if (sym < 256) {
        if (!roomFor(1, error)) return false;
        out_.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      if (sym == kEndOfBlock) return true;
      sym -= 257;
      if (sym >= 29) return refuse(error, "bad length code");
      std::uint32_t extra;
      if (!reader_.bits(kLengthExtra[sym], extra)) return refuse(error, "truncated length");
      std::size_t length = kLengthBase[sym] + extra;

      int dsym = distances.decode(reader_);
      if (dsym < 0) return refuse(error, "bad distance code");
      if (dsym >= 30) return refuse(error, "bad distance code");
      if (!reader_.bits(kDistanceExtra[dsym], extra)) return refuse(error, "truncated distance");
      std::size_t distance = kDistanceBase[dsym] + extra;
      if (distance > out_.size() - start_) return refuse(error, "distance before start of output");
      if (!roomFor(length, error)) return false;
      // Byte by byte: the source may overlap what is being written (runs).
      std::size_t from = out_.size() - distance;
      for (std::size_t k = 0; k < length; ++k) out_.push_back(out_[from + k]);
    }
  }

  BitReader reader_;
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
  std::size_t max_output_;
  bool fixed_built_ = false;
  Huffman fixed_literals_;
  Huffman fixed_distances_;
};

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::uint32_t readLE32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool isGzip(std::span<const std::uint8_t> in) {
  return in.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
}

bool isZlib(std::span<const std::uint8_t> in) {
  if (in.size() < 2) return false;
  unsigned cmf = in[0], flg = in[1];
  return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

// One gzip member at the start of `in`; `used` is its length.
bool gunzipMember(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                  std::size_t max_output, std::string& error, std::size_t& used) {
  enum : std::uint8_t { kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xe0 };
  if (in.size() < 10) return refuse(error, "truncated gzip header");
  if (in[2] != 8) return refuse(error, "gzip method is not deflate");
  std::uint8_t flags = in[3];
  if (flags & kReserved) return refuse(error, "reserved gzip flags set");
  std::size_t pos = 10;
  if (flags & kExtra) {
    if (in.size() < pos + 2) return refuse(error, "truncated gzip header");
    std::size_t extra = in[pos] | (in[pos + 1] << 8);
    pos += 2 + extra;
  }
  for (std::uint8_t text_flag : {kName, kComment}) {
    if (!(flags & text_flag)) continue;
    while (pos < in.size() && in[pos] != 0) ++pos;
    ++pos;  // the terminating zero
  }
  if (flags & kHeaderCrc) pos += 2;
  if (pos > in.size()) return refuse(error, "truncated gzip header");

  std::size_t start = out.size();
  std::size_t body = 0;
  // Earlier members already used part of the output budget (never more than all of it).
  if (!inflateRaw(in.subspan(pos), out, max_output - start, error, &body)) {
    return false;
  }
  pos += body;
  if (in.size() - pos < 8) return refuse(error, "truncated gzip trailer");
  std::span<const std::uint8_t> produced(out.data() + start, out.size() - start);
  if (readLE32(&in[pos]) != crc32(produced)) return refuse(error, "gzip CRC mismatch");
  if (readLE32(&in[pos + 4]) != static_cast<std::uint32_t>(produced.size())) {
    return refuse(error, "gzip length mismatch");
  }
  used = pos + 8;
  return true;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) c = table[(c ^ byte) & 0xff] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool inflateRaw(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                std::size_t max_output, std::string& error, std::size_t* consumed) {
  Inflater inflater(in, out, max_output);
  if (!inflater.run(error)) return false;
  if (consumed) *consumed = inflater.consumed();
  return true;
}

bool decompress(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                std::size_t max_output, std::string& error) {
  out.clear();
  if (isGzip(in)) {
    // Members follow one another; what follows the last one that is not a member is ignored,
    // as padding written by some tools.
    std::size_t pos = 0;
    do {
      std::size_t used = 0;
      if (!gunzipMember(in.subspan(pos), out, max_output, error, used)) {
        out.clear();
        return false;
      }
      pos += used;
    } while (isGzip(in.subspan(pos)));
    return true;
  }
  if (isZlib(in)) {
    if (in[1] & 0x20) return refuse(error, "zlib preset dictionary not supported");
    std::size_t body = 0;
    if (!inflateRaw(in.subspan(2), out, max_output, error, &body)) {
      out.clear();
      return false;
    }
    std::size_t pos = 2 + body;
    if (in.size() - pos < 4) {
      out.clear();
      error = "truncated zlib trailer";
      return false;
    }
    std::uint32_t expected = (static_cast<std::uint32_t>(in[pos]) << 24) | (in[pos + 1] << 16) |
                             (in[pos + 2] << 8) | in[pos + 3];
    if (expected != adler32(out)) {
      out.clear();
      error = "zlib Adler-32 mismatch";
      return false;
    }
    return true;
  }
  if (!inflateRaw(in, out, max_output, error)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace engine

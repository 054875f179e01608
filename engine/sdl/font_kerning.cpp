/*
 * Reads pair kerning straight out of a font file's bytes. The constructor walks the table
 * directory and the layout table once and keeps absolute offsets, with 0 standing for a table that
 * is not there. After that a query only reads: it goes through the stored lookups when there is at
 * least one, otherwise through the legacy table. Multi-byte values are read through Reader, so a
 * damaged offset yields zeros instead of a read outside the data, and raw tag comparisons are
 * preceded by a bounds check.
 */
#include "engine/sdl/font_kerning.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace engine::sdl {

namespace {

// Big-endian reads that answer 0 past the end of the data.
struct Reader {
  const unsigned char* data;
  std::size_t size;

  // Subtracts instead of adding, since at + bytes could wrap around for a huge offset. With size
  // 10, two bytes at 9 fail because 2 > 1.
  bool has(std::size_t at, std::size_t bytes) const { return at <= size && bytes <= size - at; }
  std::uint16_t u16(std::size_t at) const {
    return has(at, 2) ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]) : 0;
  }
  // Kerning values are signed: the bytes FF CE read as -50.
  std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
  }
};

// Bytes a value record takes: two for each field its format names.
std::size_t valueSize(std::uint16_t format) {
  std::size_t bytes = 0;
  // Format 0x5 has bits 0 and 2 set, so its record takes 4 bytes.
  for (int bit = 0; bit < 8; ++bit) bytes += (format >> bit & 1) * 2;
  return bytes;
}

// The X advance field of a value record, or 0 when its format has none.
int xAdvance(const Reader& r, std::size_t record, std::uint16_t format) {
  if ((format & 0x4) == 0) return 0;
  // Fields are stored in bit order, so only the two placement fields (bits 0 and 1) can come
  // before the advance. With format 0x5 it lies 2 bytes into the record.
  return r.s16(record + valueSize(format & 0x3));
}

// The glyph's index in a coverage table, or -1.
int coverageIndex(const Reader& r, std::size_t coverage, int glyph) {
  const std::uint16_t format = r.u16(coverage);
  const std::uint16_t count = r.u16(coverage + 2);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (format == 1) {
      if (r.u16(coverage + 4 + 2 * i) == glyph) return i;
    } else if (format == 2) {
      const std::size_t range = coverage + 4 + 6 * std::size_t{i};
      const int first = r.u16(range), last = r.u16(range + 2);
      // Each range stores the index of its first glyph. For glyphs 10 to 20 starting at index 5,
      // glyph 12 has index 7.
      if (glyph >= first && glyph <= last) return r.u16(range + 4) + glyph - first;
    } else {
      return -1;
    }
  }
  return -1;
}

// The glyph's class in a class definition table (0 when it names none).
int glyphClass(const Reader& r, std::size_t classes, int glyph) {
  const std::uint16_t format = r.u16(classes);
  if (format == 1) {
    const int first = r.u16(classes + 2);
    const int count = r.u16(classes + 4);
    // The array holds one class per glyph counted from the first: with first 30 and count 4, glyph
    // 32 takes the third entry and glyph 34 is outside, so class 0.
    return glyph >= first && glyph < first + count ? r.u16(classes + 6 + 2 * (glyph - first)) : 0;
  }
  if (format == 2) {
    const std::uint16_t count = r.u16(classes + 2);
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::size_t range = classes + 4 + 6 * std::size_t{i};
      if (glyph >= r.u16(range) && glyph <= r.u16(range + 2)) return r.u16(range + 4);
    }
  }
  return 0;
}

// A pair adjustment subtable's rule for the pair, or none when it has no rule for it.
std::optional<int> pairRule(const Reader& r, std::size_t sub, int left, int right) {
  // Coverage lists left glyphs only; the right glyph is matched further down. Offsets here count
  // from the start of the subtable.
  const int index = coverageIndex(r, sub + r.u16(sub + 2), left);
  if (index < 0) return std::nullopt;
  const std::uint16_t format1 = r.u16(sub + 4);
  const std::uint16_t format2 = r.u16(sub + 6);
  // Both value records count towards the stride, although only the left glyph's advance is used.
  const std::size_t record_size = valueSize(format1) + valueSize(format2);
  if (r.u16(sub) == 1) {
    if (index >= r.u16(sub + 8)) return std::nullopt;
    const std::size_t set = sub + r.u16(sub + 10 + 2 * std::size_t(index));
    const std::uint16_t count = r.u16(set);
    for (std::uint16_t i = 0; i < count; ++i) {
      // A pair record is the right glyph's id followed by the two value records: with 2 bytes of
      // values, records lie 4 bytes apart.
      const std::size_t record = set + 2 + (2 + record_size) * i;
      if (r.u16(record) == right) return xAdvance(r, record + 2, format1);
    }
    return std::nullopt;
  }
  if (r.u16(sub) == 2) {
    const int class1 = glyphClass(r, sub + r.u16(sub + 8), left);
    const int class2 = glyphClass(r, sub + r.u16(sub + 10), right);
    const int count1 = r.u16(sub + 12), count2 = r.u16(sub + 14);
    if (class1 >= count1 || class2 >= count2) return std::nullopt;
    // The class matrix is stored row by row: with count2 at 5, classes 2 and 3 give cell 13. A
    // cell holding 0 is still a rule, so it ends the search in this lookup.
    const std::size_t record = sub + 16 + record_size * (std::size_t(class1) * count2 + class2);
    return xAdvance(r, record, format1);
  }
  return std::nullopt;
}

}  // namespace

FontKerning::FontKerning(const unsigned char* data, std::size_t size, std::size_t font_start)
    : data_(data), size_(size), start_(font_start) {
  gpos_ = table("GPOS");
  kern_ = table("kern");
  if (gpos_ == 0) return;
  const Reader r{data_, size_};
  if (r.u16(gpos_) != 1) return;
  const std::size_t features = gpos_ + r.u16(gpos_ + 6);
  const std::size_t lookups = gpos_ + r.u16(gpos_ + 8);
  // Several feature records can name the same lookup; the set keeps each once, so its adjustment
  // is not added twice, and orders them by index.
  std::set<std::uint16_t> kern_lookups;
  const std::uint16_t feature_count = r.u16(features);
  for (std::uint16_t i = 0; i < feature_count; ++i) {
    const std::size_t record = features + 2 + 6 * std::size_t{i};
    // The bounds check must come first, because the tag is read from the raw bytes and not through
    // Reader.
    if (!r.has(record, 6) || std::string_view(reinterpret_cast<const char*>(data_ + record), 4) !=
                                 std::string_view("kern", 4))
      continue;
    const std::size_t feature = features + r.u16(record + 4);
    const std::uint16_t count = r.u16(feature + 2);
    for (std::uint16_t j = 0; j < count; ++j) kern_lookups.insert(r.u16(feature + 4 + 2 * j));
  }
  const std::uint16_t lookup_count = r.u16(lookups);
  for (std::uint16_t index : kern_lookups) {
    if (index < lookup_count) pair_lookups_.push_back(lookups + r.u16(lookups + 2 + 2 * index));
  }
}

// Searches the 16-byte directory records for the tag. The offset found there counts from the start
// of the data, not from the face's own start, which matters when font_start is not 0.
std::size_t FontKerning::table(const char tag[4]) const {
  const Reader r{data_, size_};
  const std::uint16_t count = r.u16(start_ + 4);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t record = start_ + 12 + 16 * std::size_t{i};
    if (!r.has(record, 16)) return 0;
    if (std::equal(tag, tag + 4, data_ + record)) {
      const std::size_t at = r.u32(record + 8);
      return r.has(at, 4) ? at : 0;
    }
  }
  return 0;
}

int FontKerning::adjust(int left, int right) const {
  // One stored lookup is enough to shut out the legacy table, even for pairs the lookups do not
  // mention.
  if (!pair_lookups_.empty()) return layoutAdjust(left, right);
  return kern_ != 0 ? legacyAdjust(left, right) : 0;
}

int FontKerning::layoutAdjust(int left, int right) const {
  const Reader r{data_, size_};
  int total = 0;
  for (std::size_t lookup : pair_lookups_) {
    const std::uint16_t type = r.u16(lookup);
    const std::uint16_t count = r.u16(lookup + 4);
    for (std::uint16_t i = 0; i < count; ++i) {
      std::size_t sub = lookup + r.u16(lookup + 6 + 2 * std::size_t{i});
      std::uint16_t kind = type;
      if (kind == 9) {  // an extension: the real subtable lies at a 32-bit offset
        kind = r.u16(sub + 2);
        // The 32-bit offset counts from the extension subtable itself, so it is added to the
        // current position.
        sub += r.u32(sub + 4);
      }
      if (kind != 2) continue;
      if (const std::optional<int> rule = pairRule(r, sub, left, right)) {
        total += *rule;
        // Leaves only this lookup's subtables; the next lookup can still add to the total.
        break;
      }
    }
  }
  return total;
}

int FontKerning::legacyAdjust(int left, int right) const {
  const Reader r{data_, size_};
  if (r.u16(kern_) != 0) return 0;  // Apple's version 1 layout is not read
  const std::uint16_t tables = r.u16(kern_ + 2);
  std::size_t at = kern_ + 4;
  int total = 0;
  // Packs both glyphs as the table stores them, so one comparison orders by left, then right: 3
  // and 5 give 0x00030005. Both ids must fit in 16 bits.
  const std::uint32_t wanted = static_cast<std::uint32_t>(left) << 16 | std::uint32_t(right);
  // The subtable header and the search fields before the first pair take 14 bytes together.
  for (std::uint16_t t = 0; t < tables && r.has(at, 14); ++t) {
    const std::uint16_t length = r.u16(at + 2);
    const std::uint16_t coverage = r.u16(at + 4);
    // Format 0 in the high byte; horizontal, not minimum, not cross-stream.
    if ((coverage >> 8) == 0 && (coverage & 0x7) == 1) {
      const std::uint16_t pairs = r.u16(at + 6);
      std::size_t lo = 0, hi = pairs;
      while (lo < hi) {  // pairs are sorted by their (left, right) key
        const std::size_t mid = (lo + hi) / 2;
        // Each pair takes 6 bytes, a 4-byte key and a 2-byte value: pair 2 starts at at + 26 and
        // its value at at + 30.
        const std::uint32_t key = r.u32(at + 14 + 6 * mid);
        if (key == wanted) {
          total += r.s16(at + 14 + 6 * mid + 4);
          break;
        }
        if (key < wanted) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
    }
    // A length shorter than the header cannot lead to a next subtable, and with 0 the loop would
    // read the same one again.
    if (length < 14) break;
    at += length;
  }
  return total;
}

}  // namespace engine::sdl

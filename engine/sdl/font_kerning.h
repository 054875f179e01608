#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

// Pair kerning of one TrueType/OpenType face, read from its bytes. A face whose layout table
// (GPOS) has pair lookups under the 'kern' feature kerns by those: the lookups' adjustments
// are added up, and within one lookup the first subtable that covers a pair decides it. A
// face without them kerns by its legacy 'kern' table (format 0, horizontal). The browser's
// cut faces carry the layout's pairs in a legacy table, so both give the same spacing.
// Offsets that run past the data read as absent: a damaged face just kerns less.
class FontKerning {
 public:
  // `data` must outlive this object; `font_start` is where the face's table directory is.
  FontKerning(const unsigned char* data, std::size_t size, std::size_t font_start);

  // The change to `left`'s advance when `right` follows, in font units.
  int adjust(int left, int right) const;

 private:
  std::size_t table(const char tag[4]) const;
  int layoutAdjust(int left, int right) const;
  int legacyAdjust(int left, int right) const;

  const unsigned char* data_;
  std::size_t size_;
  std::size_t start_;
  std::size_t gpos_ = 0;
  std::size_t kern_ = 0;
  std::vector<std::size_t> pair_lookups_;  // absolute offsets of the 'kern' lookups, in order
};

}  // namespace engine::sdl

#include "engine/sdl/sdl_png_rows.h"

#ifdef HO_PNG_ROWS
#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#endif

#include "engine/sdl/sdl_allocation_limit.h"

namespace engine::sdl {

#ifdef HO_PNG_ROWS

// libpng reports errors by a long jump: the functions that call into it hold no object with
// a destructor, and the message is kept in a plain buffer.
struct PngRows::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  std::size_t max_allocation = 0;
  int width = 0, height = 0;
  Layout layout = Layout::Alpha;
  bool alpha_as_argb = false;
  char error[200] = {};

  ~State() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

namespace {

void PNGCBAPI onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngRows::State*>(png_get_error_ptr(png));
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

void PNGCBAPI onWarning(png_structp, png_const_charp) {}

// Through SDL's allocator, so that an AllocationLimit bounds libpng's buffers as it bounds
// SDL_image's.
png_voidp PNGCBAPI allocate(png_structp, png_alloc_size_t size) {
  return SDL_malloc(size);
}
void PNGCBAPI release(png_structp, png_voidp block) {
  SDL_free(block);
}

void PNGCBAPI readBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* state = static_cast<PngRows::State*>(png_get_io_ptr(png));
  if (count > state->size - state->offset) png_error(png, "the file ends inside the image");
  std::memcpy(out, state->bytes + state->offset, count);
  state->offset += count;
}

enum class Opened { Read, LeftToSdlImage, Damaged };

// The header, the transparency and the transforms to 8-bit rows of four channels.
Opened openPng(PngRows::State* s) {
  if (setjmp(png_jmpbuf(s->png))) return Opened::Damaged;
  png_set_read_fn(s->png, s, readBytes);
  png_read_info(s->png, s->info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (interlace != PNG_INTERLACE_NONE) return Opened::LeftToSdlImage;
  const bool has_trns = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  // As SDL_image reads transparency: a palette whose entries are opaque but for one fully
  // transparent one, or a transparent colour in a file without a palette, becomes a colour
  // key; other translucent palettes an alpha channel.
  bool keyed = false, palette_alpha = false;
  if (has_trns) {
    png_bytep trans = nullptr;
    int count = 0;
    png_color_16p colour_value = nullptr;
    png_get_tRNS(s->png, s->info, &trans, &count, &colour_value);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
      int transparent = 0;
      bool translucent = false;
      for (int i = 0; i < count; ++i) {
        if (trans[i] == 0) ++transparent;
        if (trans[i] != 0 && trans[i] != 255) translucent = true;
      }
      if (translucent || transparent > 1) {
        palette_alpha = true;
      } else if (transparent == 1) {
        keyed = true;
      }
    } else {
      // SDL_image keys 16-bit files by the low byte of their colour, and grey ones by black.
      if (depth == 16 || colour == PNG_COLOR_TYPE_GRAY) return Opened::LeftToSdlImage;
      keyed = true;
    }
  }
  const bool alpha_channel =
      colour == PNG_COLOR_TYPE_RGB_ALPHA || colour == PNG_COLOR_TYPE_GRAY_ALPHA || palette_alpha;
  s->layout = alpha_channel ? PngRows::Layout::Alpha
              : keyed       ? PngRows::Layout::Keyed
                            : PngRows::Layout::Opaque;
  png_set_strip_16(s->png);
  png_set_packing(s->png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  if (has_trns && (keyed || palette_alpha)) png_set_tRNS_to_alpha(s->png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(s->png);
  // A palette whose transparent entries are all opaque after all has tRNS but no alpha.
  if (!(has_trns && (keyed || palette_alpha)) && !alpha_channel)
    png_set_filler(s->png, 0, PNG_FILLER_AFTER);  // SDL's RGB888 pixels leave it 0
  if (s->layout != PngRows::Layout::Alpha || s->alpha_as_argb) png_set_bgr(s->png);
  png_read_update_info(s->png, s->info);
  if (png_get_rowbytes(s->png, s->info) != static_cast<png_size_t>(width) * 4) {
    std::snprintf(s->error, sizeof s->error, "rows of an unexpected layout");
    return Opened::Damaged;
  }
  s->width = static_cast<int>(width);
  s->height = static_cast<int>(height);
  return Opened::Read;
}

bool readPngRow(PngRows::State* s, std::uint8_t* row) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_row(s->png, row, nullptr);
  return true;
}

}  // namespace

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::available() {
  return true;
}

bool PngRows::open(const std::uint8_t* bytes, std::size_t size, std::size_t max_allocation,
                   bool alpha_as_argb, std::string& problem) {
  problem.clear();
  state_ = std::make_unique<State>();
  State* s = state_.get();
  s->alpha_as_argb = alpha_as_argb;
  s->bytes = bytes;
  s->size = size;
  s->max_allocation = max_allocation;
  AllocationLimit limit(max_allocation);
  s->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, s, onError, onWarning, nullptr, allocate,
                                    release);
  if (s->png != nullptr) s->info = png_create_info_struct(s->png);
  if (s->png == nullptr || s->info == nullptr) {
    problem = "libpng cannot start";
    state_.reset();
    return false;
  }
  // Checked by the engine's header reader already; libpng's own limits stay as a second
  // guard.
  png_set_user_limits(s->png, 1u << 16, 1u << 16);
  const Opened opened = openPng(s);
  if (opened == Opened::Read) return true;
  if (opened == Opened::Damaged) problem = s->error[0] != 0 ? s->error : "damaged PNG";
  state_.reset();
  return false;
}

int PngRows::width() const {
  return state_ != nullptr ? state_->width : 0;
}
int PngRows::height() const {
  return state_ != nullptr ? state_->height : 0;
}
PngRows::Layout PngRows::layout() const {
  return state_ != nullptr ? state_->layout : Layout::Alpha;
}

bool PngRows::readRow(std::uint8_t* row, std::string& problem) {
  if (state_ == nullptr) {
    problem = "not open";
    return false;
  }
  AllocationLimit limit(state_->max_allocation);
  if (readPngRow(state_.get(), row)) {
    // A palette with transparency entries, all of them opaque, comes with an alpha of 255.
    if (state_->layout == Layout::Opaque)
      for (int x = 0; x < state_->width; ++x) row[4 * x + 3] = 0;
    return true;
  }
  problem = state_->error[0] != 0 ? state_->error : "damaged PNG";
  return false;
}

#else  // no libpng in this build: SDL_image decodes every PNG whole

struct PngRows::State {};
PngRows::PngRows() = default;
PngRows::~PngRows() = default;
bool PngRows::available() {
  return false;
}
bool PngRows::open(const std::uint8_t*, std::size_t, std::size_t, bool, std::string& problem) {
  problem.clear();
  return false;
}
int PngRows::width() const {
  return 0;
}
int PngRows::height() const {
  return 0;
}
PngRows::Layout PngRows::layout() const {
  return Layout::Alpha;
}
bool PngRows::readRow(std::uint8_t*, std::string& problem) {
  problem = "not open";
  return false;
}

#endif

}  // namespace engine::sdl

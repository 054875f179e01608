#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_cache_age.h"
#include "engine/sdl/sdl_still_layer.h"
#include "engine/sdl/sdl_texture_cache.h"

namespace engine::sdl {

class FontMap;

// Draws a render list with an SDL_Renderer (a window's or an offscreen surface's). The list
// is in frame pixels with the origin bottom left; SDL's origin is top left, so y flips.
//
// The frame can be presented scaled into a rectangle of the output (the window), the rest
// of which is cleared black; text is set at the scaled size so that it stays sharp.
// Quads that fall outside the frame are skipped, so their textures are never made. With
// the fast paths on (the default), an opaque image at full opacity is copied without
// blending and an image of one colour is drawn as a filled rectangle.
//
// On SDL's software renderer, a frame whose leading items (the still part: a background
// under particles or a pulsing button) are the same as the last two frames' (drawn one
// after another) keeps the output's pixels as they stood after those items (StillLayer);
// the following frames put back only what the moving items covered and draw the moving
// items, at the output's own scale. The pixels are the same as drawing every item; a change to any
// leading item, to the output or to the presentation draws the whole frame again. No layer
// is taken while the moving items cover most of the output (a fade, a shade over the whole
// screen): those frames are drawn whole, without holding a copy of the output for them. A
// picture decoded while a layer is held lets the layer go first, so that a screen's new
// pictures are not decoded on top of a copy of the output.
class SdlRenderer : public Renderer {
 public:
  // `present` is true for a window (the frame is shown when drawn), false for a surface.
  SdlRenderer(SDL_Renderer* renderer, FontMap& fonts, bool present);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void render(const RenderList& list, Size window) override;
  void rebuild(GraphicsStep step) override;
  void releaseTexturesExcept(const std::vector<std::uint64_t>& in_use) override {
    textures_.releaseExcept(in_use);
  }

  // The frame is drawn scaled into `area` (output pixels, origin top left) and nothing is
  // drawn outside it. An empty area draws the frame unscaled at the output's top left.
  void setPresentation(SDL_Rect area) { area_ = area; }
  SDL_Rect presentation() const { return area_; }
  // Off: every image is blended as a texture (the path to compare the fast ones against).
  // Changing it releases the textures, which are made differently.
  void setFastPaths(bool on);
  // Off: every frame is drawn whole (the path to compare the still layer against).
  void setStillLayers(bool on);
  // The number of leading items the last frame took from the still layer.
  std::size_t stillItemsLastFrame() const { return still_items_last_frame_; }
  // Where SDL's software renderer draws, so that translucent fills can be blended straight
  // into its pixels: an offscreen surface, or a window's surface. Unset for other renderers.
  void setSoftwareTarget(SDL_Surface* surface, SDL_Window* window) {
    software_surface_ = surface;
    software_window_ = window;
  }

  SDL_Renderer* sdlRenderer() const { return renderer_; }
  std::size_t cachedTextures() const { return textures_.size(); }
  bool holdsTexture(const Texture& texture) const { return textures_.holds(texture); }

 private:
  // List coordinates to output pixels for one frame.
  struct Mapping {
    float scale_x = 1, scale_y = 1;
    float left = 0, top = 0;
    float frame_height = 0;
    SDL_FRect visible{};
    // The item's rectangle in output pixels, and the flips that negative sizes ask for.
    SDL_FRect destination(const RenderItem& item, SDL_RendererFlip& flip) const;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };
  Mapping mapping(Size window) const;
  SDL_Surface* softwareTarget() const;
  // How many leading items of `list` are those of the last frame drawn; remembers `list`'s.
  std::size_t unchangedLeadingItems(const RenderList& list);
  // The output pixels an item can touch (with a margin for SDL's rounding), in `target`.
  SDL_Rect coverage(const RenderItem& item, const Mapping& map, SDL_Surface* target) const;
  // Keeps the output as the picture of the list's first `items` items, unless the items
  // after them cover most of the output (stillLayerWorthTaking).
  void takeStillLayer(const RenderList& list, std::size_t items, const Mapping& map,
                      SDL_Surface* target, Size window);
  // Stamps the still items' textures as drawn, so that they are not released while the
  // still layer stands in for them.
  void keepStillTextures(std::uint64_t frame);
  void drawItem(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  static std::string textKey(const std::string& text, const std::string& font, int points);
  void drawImage(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  void drawText(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  void drawFill(const RenderItem& item, const Mapping& map);
  // A rectangle of one colour (alpha 0 draws nothing) in the given blend mode.
  void fillRect(const SDL_FRect& dst, SDL_Color colour, SDL_BlendMode mode);
  SDL_Texture* textTexture(const std::string& text, const std::string& font, int points,
                           std::uint64_t frame);
  void sweepText(std::uint64_t frame);

  SDL_Renderer* renderer_;
  FontMap& fonts_;
  bool present_;
  bool fast_paths_ = true;
  SDL_Rect area_{0, 0, 0, 0};
  SDL_Surface* software_surface_ = nullptr;
  SDL_Window* software_window_ = nullptr;
  SdlTextureCache textures_;
  bool still_layers_ = true;
  StillLayer still_;
  Size still_window_;      // the frame size and the presentation the still layer was
  SDL_Rect still_area_{};  // taken with
  std::vector<std::uint64_t> still_textures_;   // ids of the still items' images
  std::vector<std::string> still_texts_;        // keys of the still items' text textures
  std::vector<std::uint64_t> previous_hashes_;  // the last list's running hashes
  std::size_t previous_unchanged_ = 0;
  std::uint64_t last_frame_ = 0;  // the director's number of the last frame drawn
  int consecutive_frames_ = 0;    // frames drawn one after another before it
  // The rectangles the last frame drew over the still layer, from its item `dirty_from_`.
  std::vector<SDL_Rect> dirty_;
  std::size_t dirty_from_ = 0;
  bool dirty_valid_ = false;
  std::size_t still_items_last_frame_ = 0;
  std::unordered_map<std::string, TextEntry> text_;
  CacheAge text_age_;
};

}  // namespace engine::sdl

#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_cache_age.h"
#include "engine/sdl/sdl_damage.h"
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
// after another) keeps the output's pixels as they stood after those items (StillLayer).
// The following frames draw only their damage (Damage: where items moved, came or went):
// there the still layer is put back and the items over it are drawn clipped, every picture
// by a draw whose clipped pixels are the whole draw's. The pixels are the same as drawing
// every item; a change to any leading item, to the output or to the presentation draws the
// whole frame again, and so does a damage covering most of the output. No layer is taken
// while the moving items cover most of the output (a fade, a shade over the whole screen):
// those frames are drawn whole, without holding a copy of the output for them. A picture
// decoded while a layer is held lets the layer go first, so that a screen's new pictures
// are not decoded on top of a copy of the output.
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
  // Off: every image is decoded whole before its texture is made (the path to compare
  // SdlTextureCache's row decoding against). Changing it releases the textures.
  void setRowDecoding(bool on) { textures_.setRowDecoding(on); }
  // Off: every frame is drawn whole (the path to compare the still layer against).
  void setStillLayers(bool on);
  // The number of leading items the last frame took from the still layer.
  std::size_t stillItemsLastFrame() const { return still_items_last_frame_; }
  // True when the last frame drew only its damage since the frame before.
  bool damageOnlyLastFrame() const { return damage_only_last_frame_; }
  // Where SDL's software renderer draws, so that translucent fills can be blended straight
  // into its pixels: an offscreen surface, or a window's surface. Unset for other renderers.
  // Its textures are then made readable, for the renderer's own exact blit.
  void setSoftwareTarget(SDL_Surface* surface, SDL_Window* window);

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
  // Stamps the textures of an item left standing on the output as drawn.
  void keepTextures(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  // False when the last frame's items after the still layer covered most of the output
  // (stillLayerWorthTaking): the layer then goes.
  bool lastFrameLeftLayerWorthKeeping(SDL_Surface* target) const;
  // Records this frame's items from `start` on as DrawnItems, keeping the last frame's.
  void recordItems(const RenderList& list, const Mapping& map, SDL_Surface* target,
                   std::size_t start);
  // Draws only the damage since the last frame, over the still layer of the first `from`
  // items; false (nothing drawn) when the damage is most of the output.
  bool drawDamage(const RenderList& list, const Mapping& map, SDL_Surface* target,
                  std::size_t from);
  void finishFrame(std::size_t from, bool damage_only, std::uint64_t frame);
  // On the software renderer, draws a texture so that a draw clipped to part of it puts
  // the whole draw's pixels: SDL's copy where unscaled, else the engine's exact blit.
  // False (nothing drawn) elsewhere, or for a texture that cannot be read.
  bool copyExactly(SDL_Texture* texture, const SDL_FRect& dst, SDL_RendererFlip flip,
                   SDL_Color modulate, SDL_BlendMode mode);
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
  // The items of this frame and of the last, as drawn, from their item `drawn_start_` and
  // `before_start_` on; the last's are what the output holds when `drawn_valid_`, and go
  // once compared, so that one frame's are held while drawing.
  std::vector<DrawnItem> drawn_, drawn_before_;
  std::size_t drawn_start_ = 0, before_start_ = 0;
  bool drawn_valid_ = false;
  Damage damage_;
  SDL_Rect draw_clip_{};      // where the item being drawn may land
  std::vector<int> columns_;  // the exact blit's scratch
  std::size_t still_items_last_frame_ = 0;
  bool damage_only_last_frame_ = false;
  std::unordered_map<std::string, TextEntry> text_;
  CacheAge text_age_;
};

}  // namespace engine::sdl

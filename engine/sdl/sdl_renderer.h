#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_cache_age.h"
#include "engine/sdl/sdl_copy_behind.h"
#include "engine/sdl/sdl_damage.h"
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
// On SDL's software renderer, a frame that follows another on the same output (the same
// surface, frame size and presentation) draws only its damage (Damage: where items moved,
// came or went, found by matching the two frames' items by their hashes): there every item,
// the unchanged ones behind too, is drawn clipped, every picture by a draw whose clipped
// pixels are the whole draw's. The pixels are the same as drawing every item; a change to
// the output or to the presentation draws the whole frame again, and so does a damage
// covering most of the output.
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
  // Off: every frame is drawn whole (the path to compare damage-only frames against).
  void setDamageRepaint(bool on);
  // True when the last frame drew only its damage since the frame before.
  bool damageOnlyLastFrame() const { return damage_only_last_frame_; }
  // The pixels the last damage-only frame drew again.
  std::int64_t damagedArea() const { return damage_only_last_frame_ ? damage_.area() : 0; }
  // On: the output of a renderer other than the software one keeps what was drawn on it
  // until drawn over, so a frame following another on it draws only its damage.
  void setPreservedOutput(bool on);
  // The next frame is drawn whole: for an output whose pixels may have been lost or
  // changed by someone else.
  void drawWholeNext() { forgetOutput(); }
  // The next frame goes to the window whole, drawn again or not: for a window uncovered or
  // shown again, whose pixels the system may have lost.
  void presentWholeNext() { present_whole_ = true; }
  // True while a copy of the output behind what keeps changing in one region is held.
  bool holdsCopyBehind() const { return copy_.held(); }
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
  // What identifies a software output's pixels: the surface, its memory and its layout.
  struct OutputShape {
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    Uint32 format = 0;
    static OutputShape of(const SDL_Surface* target) {
      return {target, target->pixels, target->w, target->h, target->pitch, target->format->format};
    }
    bool sameAs(const SDL_Surface* target) const {
      return surface == target && pixels == target->pixels && width == target->w &&
             height == target->h && pitch == target->pitch && format == target->format->format;
    }
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };
  Mapping mapping(Size window) const;
  SDL_Surface* softwareTarget() const;
  // The output pixels an item can touch (with a margin for SDL's rounding), in `output`
  // (the output's whole rectangle).
  SDL_Rect coverage(const RenderItem& item, const Mapping& map, const SDL_Rect& output) const;
  // Stamps the textures of an item left standing on the output as drawn.
  void keepTextures(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  // Records this frame's items as DrawnItems, keeping the last frame's.
  void recordItems(const RenderList& list, const Mapping& map, const SDL_Rect& output,
                   const SDL_Surface* target);
  // Draws only the damage since the last frame, every item clipped to it; false (nothing
  // drawn) when the damage is most of the output. `target`: the software renderer's
  // surface, or null for a preserved output, whose every draw clips exactly.
  bool drawDamage(const RenderList& list, const Mapping& map, const SDL_Rect& output,
                  SDL_Surface* target);
  // A copy of the output to take this frame: its rectangle, and how many of the items
  // meeting it it stands for (0: none).
  struct CopyPlan {
    SDL_Rect rect{};
    std::size_t count = 0;
  };
  // Where the damage has kept falling inside one small region for a few frames, a copy of
  // the region behind the items that changed there, unless the copy held (`copy_stands`)
  // already stands for as many.
  CopyPlan planCopy(const std::vector<bool>& clips_exactly, const SDL_Rect& bounds,
                    bool copy_stands);
  void releaseCopy();
  // `output_known`: the output now holds this frame's items as recorded.
  void finishFrame(bool output_known, bool damage_only, std::uint64_t frame);
  // Shows the frame: a damage-only frame on a window, only its damage.
  void present(bool damage_only);
  // The next frame is drawn whole, and no items are held to compare it with.
  void forgetOutput();
  // On the software renderer, draws a texture so that a draw clipped to part of it puts
  // the whole draw's pixels, with the engine's own blit (scaled or not: it blends four
  // pixels at a time, faster than SDL's copy of a picture with alpha).
  // False (nothing drawn) elsewhere, or for a texture that cannot be read.
  bool copyExactly(SDL_Texture* texture, const SDL_FRect& dst, const BlitStyle& style);
  // The exact blit of `source`; false (nothing drawn) off the software renderer.
  bool blitExactly(const BlitSource& source, const SDL_FRect& dst, const BlitStyle& style);
  // How a picture is drawn: an opaque one at full opacity, with the fast paths on, is copied
  // without blending.
  SDL_BlendMode pictureMode(const RenderItem& item, const CachedImage& image) const;
  // How the exact blit draws an item into `target`: where, from which texture of what size.
  struct BlitDraw {
    SDL_FRect dst{};
    int w = 0, h = 0;
    bool flip_h = false, flip_v = false;
    const CachedImage* image = nullptr;
  };
  // True, with `blit` filled in, when drawImage draws `item` into `target` with the exact
  // blit, whose pixels are known; false for items SDL draws (or nothing draws).
  bool blitDraw(const RenderItem& item, const Mapping& map, const SDL_Surface* target,
                std::uint64_t frame, BlitDraw& blit);
  // The output pixels, within `bounds`, that the exact blit sets from `item`'s opaque core
  // (`blit` says how it draws it), whatever lay under them; empty for an item that hides
  // nothing.
  SDL_Rect hides(const RenderItem& item, const BlitDraw& blit, const SDL_Rect& bounds);
  void drawItem(const RenderItem& item, const Mapping& map, std::uint64_t frame);
  // Draws an item as blitDraw found the exact blit draws it, as drawImage would.
  void drawBlit(const RenderItem& item, const BlitDraw& blit);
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
  bool damage_repaint_ = true;
  bool preserved_output_ = false;
  // The surface (or a preserved output's size), frame size and presentation the last frame
  // was drawn with.
  OutputShape output_;
  SDL_Rect preserved_size_{};
  Size drawn_window_;
  SDL_Rect drawn_area_{};
  // The items of this frame and of the last, as drawn; the last's are what the output
  // holds when `drawn_valid_`, and go once compared, so that one frame's are held while
  // drawing.
  std::vector<DrawnItem> drawn_, drawn_before_;
  std::vector<BlitDraw> blits_;  // how each item of the last frame recorded is drawn, if blitted
  bool drawn_valid_ = false;
  Damage damage_;
  // The output behind what keeps changing in one small region, and that region: where the
  // largest damaged rectangles of the last frames fell, for `settled_frames_`.
  CopyBehind copy_;
  SDL_Rect region_{};
  int settled_frames_ = 0;
  SDL_Rect draw_clip_{};      // where the item being drawn may land
  std::vector<int> columns_;  // the exact blit's scratch
  bool damage_only_last_frame_ = false;
  bool present_whole_ = false;
  std::unordered_map<std::string, TextEntry> text_;
  CacheAge text_age_;
};

}  // namespace engine::sdl

#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_blend_fill.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_readable_texture.h"
#include "engine/sdl/sdl_still_layer_policy.h"
#include "engine/texture_cache.h"

namespace engine::sdl {

namespace {

// Destination GL_ONE adds light (particles that glow); everything else is ordinary alpha
// blending. SDL's additive mode is source × alpha + destination, that is GL_SRC_ALPHA, GL_ONE.
bool additive(const RenderItem& item) {
  return item.blend_dst == kBlendOne;
}

SDL_BlendMode blendMode(const RenderItem& item) {
  return additive(item) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// A colour channel modulated as SDL modulates textures.
Uint8 modulate(Uint8 value, Uint8 by) {
  return static_cast<Uint8>(value * by / 255);
}

// True when any part of `dst`, turned by `rotation` degrees about its centre, can fall
// inside `visible`.
bool touches(const SDL_FRect& dst, float rotation, const SDL_FRect& visible) {
  if (!(dst.w > 0) || !(dst.h > 0)) return false;
  SDL_FRect bounds = dst;
  if (rotation != 0) {
    const float radius = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
    bounds = {dst.x + dst.w / 2 - radius, dst.y + dst.h / 2 - radius, 2 * radius, 2 * radius};
  }
  return bounds.x < visible.x + visible.w && bounds.x + bounds.w > visible.x &&
         bounds.y < visible.y + visible.h && bounds.y + bounds.h > visible.y;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontMap& fonts, bool present)
    : renderer_(renderer), fonts_(fonts), present_(present), textures_(renderer) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, entry] : text_) SDL_DestroyTexture(entry.texture);
}

void SdlRenderer::setFastPaths(bool on) {
  fast_paths_ = on;
  textures_.setExaminePixels(on);
  still_.clear();
}

void SdlRenderer::setStillLayers(bool on) {
  still_layers_ = on;
  still_.clear();
}

void SdlRenderer::setSoftwareTarget(SDL_Surface* surface, SDL_Window* window) {
  software_surface_ = surface;
  software_window_ = window;
  textures_.setReadable(surface != nullptr || window != nullptr);
  for (auto& [key, entry] : text_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  text_.clear();
  still_.clear();
}

SDL_Surface* SdlRenderer::softwareTarget() const {
  return software_window_ != nullptr ? SDL_GetWindowSurface(software_window_) : software_surface_;
}

SdlRenderer::Mapping SdlRenderer::mapping(Size window) const {
  Mapping map;
  map.frame_height = window.height;
  if (area_.w > 0 && area_.h > 0 && window.width > 0 && window.height > 0) {
    map.scale_x = static_cast<float>(area_.w) / window.width;
    map.scale_y = static_cast<float>(area_.h) / window.height;
    map.left = static_cast<float>(area_.x);
    map.top = static_cast<float>(area_.y);
    map.visible = {map.left, map.top, static_cast<float>(area_.w), static_cast<float>(area_.h)};
  } else {
    map.visible = {0, 0, window.width, window.height};
  }
  return map;
}

SDL_FRect SdlRenderer::Mapping::destination(const RenderItem& item, SDL_RendererFlip& flip) const {
  flip = SDL_FLIP_NONE;
  float w = item.size.width, h = item.size.height;
  if (w < 0) {
    w = -w;
    flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_HORIZONTAL);
  }
  if (h < 0) {
    h = -h;
    flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_VERTICAL);
  }
  return {left + (item.center.x - w / 2) * scale_x,
          top + (frame_height - item.center.y - h / 2) * scale_y, w * scale_x, h * scale_y};
}

void SdlRenderer::render(const RenderList& list, Size window) {
  const Mapping map = mapping(window);
  const std::uint64_t frame = list.frame();
  const std::vector<RenderItem>& items = list.items();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  SDL_Surface* target = still_layers_ ? softwareTarget() : nullptr;
  std::size_t from = 0;         // the leading items the still layer puts back
  std::size_t take_at = kNone;  // where a new still layer is taken
  std::size_t unchanged = 0;
  if (target != nullptr) {
    unchanged = unchangedLeadingItems(list);
    const bool usable = still_.fits(target) && still_window_ == window &&
                        SDL_RectEquals(&still_area_, &area_) && still_.items() <= items.size() &&
                        list.hashOfFirst(still_.items()) == still_.hash() &&
                        (!drawn_valid_ || lastFrameLeftLayerWorthKeeping(target));
    // A layer is taken of leading items that stayed the same over the last three frames,
    // drawn one after another, with the change after them at the same place each time: a
    // picture changing all over takes none, and neither does an idle screen drawn once a
    // second (nor a frame drawn again and again), which would only hold its memory. A
    // layer of fewer items than stay the same now is taken again; one that no longer fits
    // is let go, and so is one whose last frame redrew most of the output.
    consecutive_frames_ = frame == last_frame_ + 1 ? consecutive_frames_ + 1 : 0;
    last_frame_ = frame;
    if (!usable) still_.clear();
    if (unchanged > 0 && unchanged == previous_unchanged_ && consecutive_frames_ >= 2 &&
        (!usable || unchanged > still_.items()))
      take_at = unchanged;
    else if (usable)
      from = still_.items();
    previous_unchanged_ = unchanged;
    // Only the items after the still layer are ever compared with the next frame's.
    recordItems(list, map, target, take_at != kNone ? take_at : from > 0 ? from : items.size());
  } else {
    still_.clear();
    drawn_valid_ = false;
  }
  const bool clipped = area_.w > 0 && area_.h > 0;
  draw_clip_ = clipped ? area_ : SDL_Rect{0, 0, 1 << 30, 1 << 30};
  // The last frame's items are on the output, over the same still layer: only what changed
  // is drawn again (the still layer put back there, the items over it drawn clipped to it).
  const bool follows = from > 0 && drawn_valid_ && unchanged >= from && before_start_ <= from &&
                       blitsInto(target->format->format);
  if (follows && drawDamage(list, map, target, from)) {
    finishFrame(from, true, frame);
    return;
  }
  if (from > 0) {
    SDL_RenderFlush(renderer_);
    // Outside what the last frame's items after the layer covered, the output holds it.
    if (drawn_valid_ && unchanged >= from && before_start_ <= from) {
      for (std::size_t i = from - before_start_; i < drawn_before_.size(); ++i)
        still_.restore(target, drawn_before_[i].coverage());
    } else {
      still_.restoreAll(target);
    }
    keepStillTextures(frame);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the bars too: clearing ignores the clip rectangle
  }
  std::vector<DrawnItem>().swap(drawn_before_);  // used: its memory goes before the drawing
  if (clipped) SDL_RenderSetClipRect(renderer_, &area_);
  for (std::size_t i = from; i < items.size(); ++i) {
    if (i == take_at) takeStillLayer(list, i, map, target, window);
    drawItem(items[i], map, frame);
  }
  if (take_at == items.size()) takeStillLayer(list, take_at, map, target, window);
  if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
  finishFrame(from, false, frame);
}

void SdlRenderer::finishFrame(std::size_t from, bool damage_only, std::uint64_t frame) {
  drawn_valid_ = still_.holds();
  still_items_last_frame_ = from;
  damage_only_last_frame_ = damage_only;
  if (present_) SDL_RenderPresent(renderer_);
  textures_.sweep(frame);
  sweepText(frame);
}

bool SdlRenderer::lastFrameLeftLayerWorthKeeping(SDL_Surface* target) const {
  std::vector<SDL_Rect> moving;
  moving.reserve(drawn_.size());
  for (const DrawnItem& item : drawn_) moving.push_back(item.coverage());
  return stillLayerWorthTaking(moving, target->w, target->h);
}

void SdlRenderer::recordItems(const RenderList& list, const Mapping& map, SDL_Surface* target,
                              std::size_t start) {
  std::swap(drawn_before_, drawn_);
  before_start_ = drawn_start_;
  drawn_start_ = start;
  if (start >= list.size()) {
    std::vector<DrawnItem>().swap(drawn_);  // no layer: nothing to compare, no memory held
    return;
  }
  drawn_.resize(list.size() - start);
  for (std::size_t i = start; i < list.size(); ++i)
    drawn_[i - start] = DrawnItem(list.itemHash(i), coverage(list.items()[i], map, target));
}

bool SdlRenderer::drawDamage(const RenderList& list, const Mapping& map, SDL_Surface* target,
                             std::size_t from) {
  SDL_Rect bounds{0, 0, target->w, target->h};
  if (area_.w > 0 && area_.h > 0 && !SDL_IntersectRect(&area_, &bounds, &bounds)) return false;
  const std::vector<RenderItem>& items = list.items();
  // Rotated pictures and text go through SDL's rotating copy, whose clipped pixels are not
  // known to be the whole draw's.
  std::vector<bool> clips_exactly(items.size() - from);
  for (std::size_t i = from; i < items.size(); ++i)
    clips_exactly[i - from] = items[i].kind == RenderItem::Kind::Fill || items[i].rotation == 0;
  damage_.compute(std::span<const DrawnItem>(drawn_before_).subspan(from - before_start_), drawn_,
                  clips_exactly, bounds);
  // Most of the output damaged, or in many pieces: drawing it whole costs no more.
  constexpr std::size_t kMostRects = 64;
  if (damage_.rects().size() > kMostRects ||
      damage_.area() * 2 > static_cast<std::int64_t>(bounds.w) * bounds.h)
    return false;
  std::vector<DrawnItem>().swap(drawn_before_);  // used: its memory goes before the drawing
  const std::uint64_t frame = list.frame();
  SDL_RenderFlush(renderer_);
  for (const SDL_Rect& rect : damage_.rects()) still_.restore(target, rect);
  keepStillTextures(frame);
  for (const SDL_Rect& rect : damage_.rects()) {
    draw_clip_ = rect;
    SDL_RenderSetClipRect(renderer_, &rect);
    for (std::size_t i = from; i < items.size(); ++i) {
      const SDL_Rect coverage = drawn_[i - drawn_start_].coverage();
      if (SDL_HasIntersection(&coverage, &rect)) drawItem(items[i], map, frame);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The items left as they stand keep their textures.
  for (std::size_t i = from; i < items.size(); ++i) keepTextures(items[i], map, frame);
  return true;
}

void SdlRenderer::drawItem(const RenderItem& item, const Mapping& map, std::uint64_t frame) {
  switch (item.kind) {
    case RenderItem::Kind::Image:
      drawImage(item, map, frame);
      break;
    case RenderItem::Kind::Text:
      drawText(item, map, frame);
      break;
    case RenderItem::Kind::Fill:
      drawFill(item, map);
      break;
  }
}

std::size_t SdlRenderer::unchangedLeadingItems(const RenderList& list) {
  const std::size_t count = list.size();
  std::size_t unchanged = 0;
  while (unchanged < count && unchanged < previous_hashes_.size() &&
         list.hashOfFirst(unchanged + 1) == previous_hashes_[unchanged])
    ++unchanged;
  previous_hashes_.resize(count);
  for (std::size_t i = unchanged; i < count; ++i) previous_hashes_[i] = list.hashOfFirst(i + 1);
  return unchanged;
}

SDL_Rect SdlRenderer::coverage(const RenderItem& item, const Mapping& map,
                               SDL_Surface* target) const {
  SDL_RendererFlip flip;
  SDL_FRect bounds = map.destination(item, flip);
  if (item.rotation != 0) {
    const float radius = 0.5f * std::sqrt(bounds.w * bounds.w + bounds.h * bounds.h);
    bounds = {bounds.x + bounds.w / 2 - radius, bounds.y + bounds.h / 2 - radius, 2 * radius,
              2 * radius};
  }
  const float width = static_cast<float>(target->w), height = static_cast<float>(target->h);
  // Two pixels more on every side than SDL's rounding of a quad's corners can reach; a
  // rectangle that is not a number counts as all of the output.
  float left = std::floor(bounds.x) - 2, top = std::floor(bounds.y) - 2;
  float right = std::ceil(bounds.x + bounds.w) + 2, bottom = std::ceil(bounds.y + bounds.h) + 2;
  if (!(left == left && top == top && right == right && bottom == bottom))
    return {0, 0, target->w, target->h};
  left = std::clamp(left, 0.0f, width);
  right = std::clamp(right, 0.0f, width);
  top = std::clamp(top, 0.0f, height);
  bottom = std::clamp(bottom, 0.0f, height);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

void SdlRenderer::takeStillLayer(const RenderList& list, std::size_t items, const Mapping& map,
                                 SDL_Surface* target, Size window) {
  std::vector<SDL_Rect> moving;
  moving.reserve(list.size() - items);
  for (std::size_t i = items; i < list.size(); ++i)
    moving.push_back(coverage(list.items()[i], map, target));
  if (!stillLayerWorthTaking(moving, target->w, target->h)) return;
  SDL_RenderFlush(renderer_);  // what is queued lands first
  if (!still_.take(target, items, list.hashOfFirst(items))) return;
  still_window_ = window;
  still_area_ = area_;
  still_textures_.clear();
  still_texts_.clear();
  for (std::size_t i = 0; i < items; ++i) {
    const RenderItem& item = list.items()[i];
    if (item.kind == RenderItem::Kind::Image && item.texture != nullptr) {
      still_textures_.push_back(item.texture->id);
    } else if (item.kind == RenderItem::Kind::Text && item.text != nullptr) {
      const int points = static_cast<int>(std::lround(item.font_size * map.scale_y));
      still_texts_.push_back(
          textKey(*item.text, item.font != nullptr ? *item.font : std::string(), points));
    }
  }
}

void SdlRenderer::keepTextures(const RenderItem& item, const Mapping& map, std::uint64_t frame) {
  SDL_RendererFlip flip;
  if (!touches(map.destination(item, flip), item.rotation, map.visible)) return;  // not drawn
  if (item.kind == RenderItem::Kind::Image && item.texture != nullptr) {
    textures_.stamp(item.texture->id, frame);
  } else if (item.kind == RenderItem::Kind::Text && item.text != nullptr) {
    const int points = static_cast<int>(std::lround(item.font_size * map.scale_y));
    auto found =
        text_.find(textKey(*item.text, item.font != nullptr ? *item.font : std::string(), points));
    if (found != text_.end()) found->second.last_used = frame;
  }
}

void SdlRenderer::keepStillTextures(std::uint64_t frame) {
  for (std::uint64_t id : still_textures_) textures_.stamp(id, frame);
  for (const std::string& key : still_texts_) {
    auto found = text_.find(key);
    if (found != text_.end()) found->second.last_used = frame;
  }
}

void SdlRenderer::drawImage(const RenderItem& item, const Mapping& map, std::uint64_t frame) {
  if (item.texture == nullptr || item.opacity == 0) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = map.destination(item, flip);
  if (!touches(dst, item.rotation, map.visible)) return;
  // A picture decoded while a still layer is held would stack its decoding on the copy's
  // memory: the layer, which a later frame takes again, goes first.
  if (still_.holds() && !textures_.holds(*item.texture)) still_.clear();
  const CachedImage& image = textures_.get(*item.texture, frame);
  if (image.texture == nullptr) return;
  SDL_BlendMode mode = blendMode(item);
  if (fast_paths_ && image.traits.uniform && item.rotation == 0) {
    // Flips of one colour are the same colour: a filled rectangle draws it.
    const SDL_Color c = image.traits.colour;
    fillRect(dst,
             {modulate(c.r, item.color.r), modulate(c.g, item.color.g), modulate(c.b, item.color.b),
              modulate(c.a, item.opacity)},
             mode);
    return;
  }
  if (fast_paths_ && image.traits.opaque && item.opacity == 255 && !additive(item))
    mode = SDL_BLENDMODE_NONE;
  if (item.rotation == 0 &&
      copyExactly(image.texture, dst, flip,
                  {item.color.r, item.color.g, item.color.b, item.opacity}, mode))
    return;
  SDL_SetTextureBlendMode(image.texture, mode);
  SDL_SetTextureColorMod(image.texture, item.color.r, item.color.g, item.color.b);
  SDL_SetTextureAlphaMod(image.texture, item.opacity);
  if (item.rotation == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, image.texture, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, image.texture, nullptr, &dst, item.rotation, nullptr, flip);
  }
}

std::string SdlRenderer::textKey(const std::string& text, const std::string& font, int points) {
  std::string key = font;
  key += '\x1f';
  key += std::to_string(points);
  key += '\x1f';
  key += text;
  return key;
}

SDL_Texture* SdlRenderer::textTexture(const std::string& text, const std::string& font, int points,
                                      std::uint64_t frame) {
  std::string key = textKey(text, font, points);
  auto found = text_.find(key);
  if (found != text_.end()) {
    found->second.last_used = frame;
    return found->second.texture;
  }
  SDL_Texture* texture = nullptr;
  if (const FontFace* face = fonts_.open(font)) {
    // Rendered white; the item's colour is applied as a colour modulation.
    if (SDL_Surface* surface = face->render(text, points)) {
      texture = softwareTarget() != nullptr ? makeReadableTexture(renderer_, surface)
                                            : SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  }
  text_[key] = {texture, frame};
  return texture;
}

void SdlRenderer::drawText(const RenderItem& item, const Mapping& map, std::uint64_t frame) {
  if (item.text == nullptr || item.text->empty() || item.opacity == 0) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = map.destination(item, flip);
  if (!touches(dst, item.rotation, map.visible)) return;
  // Set at the size it is shown, not scaled up from the frame's size.
  const int points = static_cast<int>(std::lround(item.font_size * map.scale_y));
  SDL_Texture* texture =
      textTexture(*item.text, item.font != nullptr ? *item.font : std::string(), points, frame);
  if (texture == nullptr) return;
  if (item.rotation == 0 &&
      copyExactly(texture, dst, flip, {item.color.r, item.color.g, item.color.b, item.opacity},
                  blendMode(item)))
    return;
  SDL_SetTextureBlendMode(texture, blendMode(item));
  SDL_SetTextureColorMod(texture, item.color.r, item.color.g, item.color.b);
  SDL_SetTextureAlphaMod(texture, item.opacity);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, item.rotation, nullptr, flip);
}

void SdlRenderer::drawFill(const RenderItem& item, const Mapping& map) {
  if (item.opacity == 0) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = map.destination(item, flip);
  if (!touches(dst, 0, map.visible)) return;
  fillRect(dst, {item.color.r, item.color.g, item.color.b, item.opacity}, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::fillRect(const SDL_FRect& dst, SDL_Color colour, SDL_BlendMode mode) {
  if (colour.a == 0) return;
  if (mode == SDL_BLENDMODE_BLEND && colour.a == 255) mode = SDL_BLENDMODE_NONE;
  SDL_Surface* target =
      software_window_ != nullptr ? SDL_GetWindowSurface(software_window_) : software_surface_;
  if (mode == SDL_BLENDMODE_BLEND && target != nullptr) {
    // The rectangle SDL's software renderer would fill (corners truncated, at least one
    // pixel), inside the presentation area.
    SDL_Rect rect{static_cast<int>(dst.x), static_cast<int>(dst.y),
                  std::max(static_cast<int>(dst.w), 1), std::max(static_cast<int>(dst.h), 1)};
    if (!SDL_IntersectRect(&rect, &draw_clip_, &rect)) return;
    SDL_RenderFlush(renderer_);  // what is queued lands first
    if (blendFill(target, rect, colour)) return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, mode);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRectF(renderer_, &dst);
}

bool SdlRenderer::copyExactly(SDL_Texture* texture, const SDL_FRect& dst, SDL_RendererFlip flip,
                              SDL_Color modulate, SDL_BlendMode mode) {
  SDL_Surface* target = softwareTarget();
  if (target == nullptr) return false;
  int w = 0, h = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return false;
  if (flip == SDL_FLIP_NONE && dst.w == static_cast<float>(w) && dst.h == static_cast<float>(h)) {
    // Unscaled, SDL's copy clipped is the whole copy's pixels, offset.
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(texture, modulate.a);
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return true;
  }
  const TexturePixels pixels(texture);
  if (!pixels.ok()) return false;
  BlitStyle style;
  style.modulate = modulate;
  style.mode = mode;
  style.flip_h = (flip & SDL_FLIP_HORIZONTAL) != 0;
  style.flip_v = (flip & SDL_FLIP_VERTICAL) != 0;
  SDL_RenderFlush(renderer_);  // what is queued lands first
  return scaledBlit(target, draw_clip_, dst, pixels.source(), style, columns_);
}

void SdlRenderer::sweepText(std::uint64_t frame) {
  if (!text_age_.sweepDue(frame)) return;
  for (auto it = text_.begin(); it != text_.end();) {
    if (CacheAge::unused(frame, it->second.last_used)) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::rebuild(GraphicsStep step) {
  // A new surface invalidates every texture; they are made again on their next draw.
  if (step != GraphicsStep::ReloadTextures) return;
  still_.clear();
  textures_.clear();
  for (auto& [key, entry] : text_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  text_.clear();
}

}  // namespace engine::sdl

#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/render_list.h"
#include "engine/sdl/sdl_blend_fill.h"
#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_readable_texture.h"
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

// How the exact blit draws an item in `mode`, mirrored as asked.
BlitStyle blitStyle(const RenderItem& item, SDL_BlendMode mode, bool flip_h, bool flip_v) {
  return {{item.color.r, item.color.g, item.color.b, item.opacity}, mode, flip_h, flip_v};
}
BlitStyle blitStyle(const RenderItem& item, SDL_BlendMode mode, SDL_RendererFlip flip) {
  return blitStyle(item, mode, (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0);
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

// The pixels `a` and `b` share (none: an empty rectangle).
SDL_Rect overlap(const SDL_Rect& a, const SDL_Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return left < right && top < bottom ? SDL_Rect{left, top, right - left, bottom - top}
                                      : SDL_Rect{0, 0, 0, 0};
}

// The largest part of `rect` that one of the items `hiding` from `first` on hides (`hidden`
// by item), when it is worth drawing apart: a quarter of the rectangle and more than a few
// rows of pixels. Empty otherwise, and when the item hides all of it (the rectangle's own
// drawing finds that).
SDL_Rect largestHiddenPart(const std::vector<SDL_Rect>& hidden,
                           const std::vector<std::size_t>& hiding, const SDL_Rect& rect,
                           std::size_t first) {
  constexpr std::int64_t kFewestPixels = 2048;
  SDL_Rect best{0, 0, 0, 0};
  for (const std::size_t i : hiding) {
    if (i < first) continue;
    const SDL_Rect part = overlap(hidden[i], rect);
    if (rectArea(part) > rectArea(best)) best = part;
  }
  const std::int64_t area = rectArea(best);
  if (area * 4 < rectArea(rect) || area < kFewestPixels || area == rectArea(rect))
    return {0, 0, 0, 0};
  return best;
}

// `rect` less `inner` (which lies in it), as up to four disjoint rectangles: the rows above
// and below, and the columns beside it.
std::vector<SDL_Rect> around(const SDL_Rect& rect, const SDL_Rect& inner) {
  std::vector<SDL_Rect> pieces;
  const int right = rect.x + rect.w, bottom = rect.y + rect.h;
  const int inner_right = inner.x + inner.w, inner_bottom = inner.y + inner.h;
  if (inner.y > rect.y) pieces.push_back({rect.x, rect.y, rect.w, inner.y - rect.y});
  if (inner_bottom < bottom)
    pieces.push_back({rect.x, inner_bottom, rect.w, bottom - inner_bottom});
  if (inner.x > rect.x) pieces.push_back({rect.x, inner.y, inner.x - rect.x, inner.h});
  if (inner_right < right) pieces.push_back({inner_right, inner.y, right - inner_right, inner.h});
  return pieces;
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
  forgetOutput();
}

void SdlRenderer::setDamageRepaint(bool on) {
  damage_repaint_ = on;
  forgetOutput();
}

void SdlRenderer::setPreservedOutput(bool on) {
  preserved_output_ = on;
  forgetOutput();
}

void SdlRenderer::setSoftwareTarget(SDL_Surface* surface, SDL_Window* window) {
  software_surface_ = surface;
  software_window_ = window;
  textures_.setReadable(surface != nullptr || window != nullptr);
  for (auto& [key, entry] : text_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  text_.clear();
  forgetOutput();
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
  SDL_Surface* target = damage_repaint_ ? softwareTarget() : nullptr;
  // A GPU output that keeps its pixels: only the size identifies it.
  const bool preserved = damage_repaint_ && target == nullptr && preserved_output_;
  SDL_Rect output{};
  if (target != nullptr) {
    output = {0, 0, target->w, target->h};
  } else if (preserved && SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) {
    output = {};
  }
  const bool tracked = target != nullptr || (preserved && output.w > 0 && output.h > 0);
  const bool clipped = area_.w > 0 && area_.h > 0;
  draw_clip_ = clipped ? area_ : SDL_Rect{0, 0, 1 << 30, 1 << 30};
  if (tracked) {
    // The last frame's items are on this very output, laid out as they were: only what
    // changed is drawn again, every item clipped to it.
    const bool same_output = target != nullptr
                                 ? output_.sameAs(target) && blitsInto(target->format->format)
                                 : SDL_RectEquals(&preserved_size_, &output) == SDL_TRUE;
    const bool follows = drawn_valid_ && same_output && drawn_window_ == window &&
                         SDL_RectEquals(&drawn_area_, &area_);
    recordItems(list, map, output, target);
    if (target != nullptr) {
      output_ = OutputShape::of(target);
    } else {
      preserved_size_ = output;
    }
    drawn_window_ = window;
    drawn_area_ = area_;
    if (follows && drawDamage(list, map, output, target)) {
      finishFrame(true, true, frame);
      return;
    }
  } else {
    std::vector<DrawnItem>().swap(drawn_);
    std::vector<DrawnItem>().swap(drawn_before_);
  }
  releaseCopy();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the bars too: clearing ignores the clip rectangle
  std::vector<DrawnItem>().swap(drawn_before_);  // used: its memory goes before the drawing
  if (clipped) SDL_RenderSetClipRect(renderer_, &area_);
  for (const RenderItem& item : items) drawItem(item, map, frame);
  if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
  finishFrame(tracked, false, frame);
}

void SdlRenderer::finishFrame(bool output_known, bool damage_only, std::uint64_t frame) {
  drawn_valid_ = output_known;
  damage_only_last_frame_ = damage_only;
  if (present_) present(damage_only);
  textures_.sweep(frame);
  sweepText(frame);
}

void SdlRenderer::present(bool damage_only) {
  const std::vector<SDL_Rect>& rects = damage_.rects();
  if (damage_only && software_window_ != nullptr && !present_whole_ && !rects.empty()) {
    // Only what was drawn again goes to the window: the rest of it shows the last frame.
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(software_window_, rects.data(),
                                     static_cast<int>(rects.size())) == 0)
      return;
  }
  present_whole_ = false;
  SDL_RenderPresent(renderer_);
}

void SdlRenderer::forgetOutput() {
  drawn_valid_ = false;
  std::vector<DrawnItem>().swap(drawn_);
  std::vector<DrawnItem>().swap(drawn_before_);
  releaseCopy();
}

void SdlRenderer::releaseCopy() {
  copy_.release();
  region_ = {};
  settled_frames_ = 0;
}

void SdlRenderer::recordItems(const RenderList& list, const Mapping& map, const SDL_Rect& output,
                              const SDL_Surface* target) {
  std::swap(drawn_before_, drawn_);
  drawn_.resize(list.size());
  blits_.assign(list.size(), BlitDraw{});
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RenderItem& item = list.items()[i];
    // What the exact blit draws is known to the pixel; SDL's own draws get a margin.
    BlitDraw& blit = blits_[i];
    const SDL_Rect covered =
        blitDraw(item, map, target, list.frame(), blit)
            ? outputOfSourcePart(output, blit.dst, blit.w, blit.h, {0, 0, blit.w, blit.h},
                                 blit.flip_h, blit.flip_v)
            : coverage(item, map, output);
    drawn_[i] = DrawnItem(list.itemHash(i), covered);
  }
}

bool SdlRenderer::drawDamage(const RenderList& list, const Mapping& map, const SDL_Rect& output,
                             SDL_Surface* target) {
  SDL_Rect bounds = output;
  if (area_.w > 0 && area_.h > 0 && !SDL_IntersectRect(&area_, &bounds, &bounds)) return false;
  const std::vector<RenderItem>& items = list.items();
  // On the software renderer, rotated pictures and text go through SDL's rotating copy,
  // whose clipped pixels are not known to be the whole draw's; a GPU's scissor is exact.
  std::vector<bool> clips_exactly(items.size(), true);
  if (target != nullptr) {
    for (std::size_t i = 0; i < items.size(); ++i)
      clips_exactly[i] = items[i].kind == RenderItem::Kind::Fill || items[i].rotation == 0;
  }
  // What opaque pictures hide needs no drawing when only things under them change.
  std::vector<SDL_Rect> hidden;
  if (target != nullptr && blitsInto(target->format->format)) {
    hidden.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) hidden[i] = hides(items[i], blits_[i], bounds);
  }
  // The few items that hide anything, lowest first.
  std::vector<std::size_t> hiding;
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    if (hidden[i].w > 0 && hidden[i].h > 0) hiding.push_back(i);
  }
  damage_.compute(drawn_before_, drawn_, clips_exactly, bounds, hidden);
  // A GPU draws every item meeting a scissor whole and throws away what falls outside it:
  // many small rectangles, each drawn over with the pictures behind, cost more than a few
  // larger ones (or the whole frame).
  constexpr std::size_t kMostGpuRects = 4;
  if (target == nullptr) damage_.keepAtMost(kMostGpuRects);
  // Most of the output damaged, or in many pieces: drawing it whole costs no more.
  constexpr std::size_t kMostRects = 64;
  if (damage_.rects().size() > kMostRects || damage_.area() * 2 > rectArea(bounds)) return false;
  // The copy behind is the software renderer's: a GPU redraws the region's items instead.
  std::size_t resume = target != nullptr ? copy_.resumeFrom(drawn_) : CopyBehind::kNone;
  if (resume == CopyBehind::kNone) copy_.release();
  const CopyPlan plan =
      target != nullptr ? planCopy(clips_exactly, bounds, resume != CopyBehind::kNone) : CopyPlan{};
  std::vector<DrawnItem>().swap(drawn_before_);  // used: its memory goes before the drawing
  const std::uint64_t frame = list.frame();
  // Draws the items from `first` on that meet `rect`, clipped to it; from black, as a frame
  // drawn whole starts, or from the copy put back when `first` resumes after it. The copy is
  // taken once `take` items meeting the rectangle are down.
  const auto drawClipped = [&](const SDL_Rect& rect, std::size_t first, std::size_t take) {
    draw_clip_ = rect;
    SDL_RenderSetClipRect(renderer_, &rect);
    std::size_t lowest = first;
    for (; lowest < items.size(); ++lowest) {
      const SDL_Rect coverage = drawn_[lowest].coverage();
      if (rectsMeet(coverage, rect)) break;
    }
    // Under the last item that hides all of the rectangle nothing shows: neither the black
    // a frame starts from, nor the copy, nor the items before it (which are drawn while the
    // copy is taken, as it counts them). Only the exact blit's pixels are known to hide; a
    // GPU's are not.
    bool hidden_under = false;
    for (auto it = hiding.rbegin(); it != hiding.rend() && *it >= lowest; ++it) {
      if (rectContains(hidden[*it], rect)) {
        if (take == 0) lowest = *it;
        hidden_under = true;
        break;
      }
    }
    if (!hidden_under && first == 0) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer_, &rect);
    } else if (!hidden_under) {
      SDL_RenderFlush(renderer_);  // what is queued lands before the copy goes back
      copy_.restore(target, rect);
    }
    std::size_t met = 0;
    for (std::size_t i = lowest; i < items.size(); ++i) {
      const SDL_Rect coverage = drawn_[i].coverage();
      if (!rectsMeet(coverage, rect)) continue;
      // A picture the exact blit draws is drawn as recorded, without looking it up again.
      if (blits_[i].image != nullptr) {
        drawBlit(items[i], blits_[i]);
      } else {
        drawItem(items[i], map, frame);
      }
      if (++met == take) {
        SDL_RenderFlush(renderer_);
        copy_.take(target, rect, drawn_, take);
      }
    }
  };
  if (plan.count > 0) {
    drawClipped(plan.rect, 0, plan.count);
    resume = copy_.resumeFrom(drawn_);
  }
  for (const SDL_Rect& rect : damage_.rects()) {
    if (plan.count > 0 && rectContains(plan.rect, rect)) continue;  // drawn with the copy
    // Drawn over the copy where it lies on it.
    const std::size_t first =
        resume != CopyBehind::kNone && rectContains(copy_.rect(), rect) ? resume : 0;
    // Where an opaque picture hides much of the rectangle (a pulsing button over what its
    // last size showed), what it hides is drawn from it on, and the rest around it as usual.
    SDL_Rect core = largestHiddenPart(hidden, hiding, rect, first);
    // An item that is not drawn exactly in part (a turned picture) keeps its rectangle whole.
    for (std::size_t i = 0; i < items.size() && core.w > 0; ++i) {
      const SDL_Rect coverage = drawn_[i].coverage();
      if (!clips_exactly[i] && rectsMeet(coverage, rect)) core = {0, 0, 0, 0};
    }
    if (core.w == 0) {
      drawClipped(rect, first, 0);
      continue;
    }
    for (const SDL_Rect& piece : around(rect, core)) drawClipped(piece, first, 0);
    drawClipped(core, first, 0);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The items left as they stand keep their textures.
  for (const RenderItem& item : items) keepTextures(item, map, frame);
  return true;
}

SdlRenderer::CopyPlan SdlRenderer::planCopy(const std::vector<bool>& clips_exactly,
                                            const SDL_Rect& bounds, bool copy_stands) {
  const std::vector<SDL_Rect>& rects = damage_.rects();
  if (rects.empty()) return {};  // nothing drawn: the copy stands as it is
  // Small enough that taking it now and then costs little.
  const std::int64_t most = rectArea(bounds) / 16;
  // The largest damaged rectangle is where the damage keeps falling (a pulsing button);
  // the others are small moving pieces, drawn as they are.
  const SDL_Rect largest = *std::max_element(
      rects.begin(), rects.end(),
      [&](const SDL_Rect& a, const SDL_Rect& b) { return rectArea(a) < rectArea(b); });
  constexpr int kSettled = 2;  // frames the damage must keep inside the region
  if (region_.w > 0 && rectContains(region_, largest)) {
    settled_frames_ = std::min(settled_frames_ + 1, kSettled);
  } else {
    SDL_Rect grown = largest;
    if (region_.w > 0) SDL_UnionRect(&region_, &largest, &grown);
    region_ = rectArea(grown) <= most ? grown : largest;
    settled_frames_ = 0;
  }
  if (settled_frames_ < kSettled || rectArea(region_) > most) return {};
  // Drawn clipped to the region, every item that cannot be drawn in part lies wholly in or
  // out of it.
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    if (clips_exactly[i]) continue;
    SDL_Rect cover, coverage = drawn_[i].coverage(), inside;
    if (!SDL_IntersectRect(&coverage, &bounds, &cover) ||
        !SDL_IntersectRect(&cover, &region_, &inside))
      continue;
    if (!SDL_RectEquals(&inside, &cover)) return {};
  }
  // The leading items meeting the region that stayed as they were since the last frame.
  const auto meets = [&](const DrawnItem& item) {
    const SDL_Rect coverage = item.coverage();
    return rectsMeet(coverage, region_);
  };
  std::size_t lead = 0;
  for (std::size_t i = 0, j = 0;; ++i, ++j) {
    while (i < drawn_.size() && !meets(drawn_[i])) ++i;
    while (j < drawn_before_.size() && !meets(drawn_before_[j])) ++j;
    if (i == drawn_.size() || j == drawn_before_.size() || drawn_[i] != drawn_before_[j]) break;
    ++lead;
  }
  if (lead == 0) return {};
  if (copy_stands && SDL_RectEquals(&copy_.rect(), &region_) && copy_.count() >= lead) return {};
  return {region_, lead};
}

bool SdlRenderer::blitDraw(const RenderItem& item, const Mapping& map, const SDL_Surface* target,
                           std::uint64_t frame, BlitDraw& blit) {
  // drawImage draws an unturned picture with the exact blit when its texture can be read.
  if (target == nullptr || !blitsInto(target->format->format) ||
      item.kind != RenderItem::Kind::Image || item.texture == nullptr || item.opacity == 0 ||
      item.rotation != 0)
    return false;
  SDL_RendererFlip flip;
  blit.dst = map.destination(item, flip);
  if (!touches(blit.dst, item.rotation, map.visible)) return false;
  const CachedImage& image = textures_.get(*item.texture, frame);
  if (image.texture == nullptr || (fast_paths_ && image.traits.uniform) ||
      image.pixels.pixels == nullptr || !blitsInto(image.pixels.format))
    return false;
  blit.w = image.pixels.w;
  blit.h = image.pixels.h;
  blit.flip_h = (flip & SDL_FLIP_HORIZONTAL) != 0;
  blit.flip_v = (flip & SDL_FLIP_VERTICAL) != 0;
  blit.image = &image;
  return true;
}

SDL_Rect SdlRenderer::hides(const RenderItem& item, const BlitDraw& blit, const SDL_Rect& bounds) {
  // Unfaded and blended (or copied), a pixel of alpha 255 lands as it is.
  if (blit.image == nullptr || item.opacity != 255 || additive(item)) return {0, 0, 0, 0};
  return outputOfSourcePart(bounds, blit.dst, blit.w, blit.h, textures_.opaqueCore(*item.texture),
                            blit.flip_h, blit.flip_v);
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

SDL_Rect SdlRenderer::coverage(const RenderItem& item, const Mapping& map,
                               const SDL_Rect& output) const {
  SDL_RendererFlip flip;
  SDL_FRect bounds = map.destination(item, flip);
  if (item.rotation != 0) {
    const float radius = 0.5f * std::sqrt(bounds.w * bounds.w + bounds.h * bounds.h);
    bounds = {bounds.x + bounds.w / 2 - radius, bounds.y + bounds.h / 2 - radius, 2 * radius,
              2 * radius};
  }
  const float width = static_cast<float>(output.w), height = static_cast<float>(output.h);
  // Two pixels more on every side than SDL's rounding of a quad's corners can reach; a
  // rectangle that is not a number counts as all of the output.
  float left = std::floor(bounds.x) - 2, top = std::floor(bounds.y) - 2;
  float right = std::ceil(bounds.x + bounds.w) + 2, bottom = std::ceil(bounds.y + bounds.h) + 2;
  if (!(left == left && top == top && right == right && bottom == bottom)) return output;
  left = std::clamp(left, 0.0f, width);
  right = std::clamp(right, 0.0f, width);
  top = std::clamp(top, 0.0f, height);
  bottom = std::clamp(bottom, 0.0f, height);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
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

void SdlRenderer::drawImage(const RenderItem& item, const Mapping& map, std::uint64_t frame) {
  if (item.texture == nullptr || item.opacity == 0) return;
  SDL_RendererFlip flip;
  const SDL_FRect dst = map.destination(item, flip);
  if (!touches(dst, item.rotation, map.visible)) return;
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
  mode = pictureMode(item, image);
  if (item.rotation == 0 && image.pixels.pixels != nullptr &&
      blitExactly(image.pixels, dst, blitStyle(item, mode, flip)))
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
  for (const FontFace* face; (face = fonts_.open(font)) != nullptr;) {
    // Rendered white; the item's colour is applied as a colour modulation.
    SDL_Surface* surface = face->render(text, points);
    // A face found cut short on disk as it drew gives zeros; the map then has another.
    if (face->cutShort()) {
      if (surface != nullptr) SDL_FreeSurface(surface);
      continue;
    }
    if (surface != nullptr) {
      texture = softwareTarget() != nullptr ? makeReadableTexture(renderer_, surface)
                                            : SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
    break;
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
  if (item.rotation == 0 && copyExactly(texture, dst, blitStyle(item, blendMode(item), flip)))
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

SDL_BlendMode SdlRenderer::pictureMode(const RenderItem& item, const CachedImage& image) const {
  if (fast_paths_ && image.traits.opaque && item.opacity == 255 && !additive(item))
    return SDL_BLENDMODE_NONE;
  return blendMode(item);
}

bool SdlRenderer::copyExactly(SDL_Texture* texture, const SDL_FRect& dst, const BlitStyle& style) {
  const TexturePixels pixels(texture);
  return pixels.ok() && blitExactly(pixels.source(), dst, style);
}

void SdlRenderer::drawBlit(const RenderItem& item, const BlitDraw& blit) {
  blitExactly(blit.image->pixels, blit.dst,
              blitStyle(item, pictureMode(item, *blit.image), blit.flip_h, blit.flip_v));
}

bool SdlRenderer::blitExactly(const BlitSource& source, const SDL_FRect& dst,
                              const BlitStyle& style) {
  SDL_Surface* target = softwareTarget();
  if (target == nullptr) return false;
  SDL_RenderFlush(renderer_);  // what is queued lands first
  return scaledBlit(target, draw_clip_, dst, source, style, columns_);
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
  forgetOutput();
  textures_.clear();
  for (auto& [key, entry] : text_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  text_.clear();
}

}  // namespace engine::sdl

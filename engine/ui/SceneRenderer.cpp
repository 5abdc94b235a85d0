/*
 * Turns the loaded scenes into quads, texts and clip rectangles each time the engine collects a
 * frame's drawing. One walk over the scenes gathers the drawables outside canvases and stops at
 * each active canvas, which it sets aside. The gathered items are sorted and drawn through the
 * main camera; the canvases follow in their own order, each walked depth first with its masks and
 * group alphas. World matrices are built on the way down by multiplying local ones, and a View
 * turns the resulting points into pixels.
 */
#include "engine/ui/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/fx/ParticleSystem.h"
#include "engine/platform/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

using namespace detail;

// World (xy) to the draw list's pixels: through a camera, or world units that are
// already screen pixels; then flipped to the top-left origin.
struct View {
  // Without a camera, eye, ppu and half keep their defaults and are not used; height is set in
  // both cases, for the flip.
  bool camera = false;
  glm::vec2 eye{0, 0};
  float ppu = 1;
  glm::vec2 half{0, 0};
  float height = 0;

  static View Of(const Camera* cam, glm::ivec2 screen) {
    View v;
    v.height = static_cast<float>(screen.y);
    if (cam) {
      v.camera = true;
      v.eye = glm::vec2(cam->transform().position());
      v.ppu = cam->pixelsPerUnit();
      v.half = glm::vec2(screen) * 0.5f;
    }
    return v;
  }
  glm::vec2 operator()(glm::vec2 w) const {
    // With the eye at 0,0, 100 pixels per unit and an 800x600 screen, world point (1, 1) becomes
    // (500, 400) and, flipped, (500, 200).
    glm::vec2 s = camera ? (w - eye) * ppu + half : w;
    return {s.x, height - s.y};
  }
  float scale() const { return camera ? ppu : 1; }
};

// Texture coordinates of a picture: left, right, top, bottom (v runs down).
struct Uv {
  float u0 = 0, u1 = 1, vt = 0, vb = 1;
};

Uv UvOf(const Sprite* sprite) {
  // Without a texture the default range is returned, so a plain colour quad needs no case of its
  // own.
  if (!sprite || !sprite->texture) return {};
  float w = static_cast<float>(sprite->texture->width()), h = static_cast<float>(sprite->texture->height());
  const Rect& r = sprite->rect;
  // The sprite's rectangle is measured from the texture's bottom while v runs down from its top.
  // In a texture 100 high, y 20 and height 30 give vt 0.5 and vb 0.8.
  return {r.x / w, (r.x + r.width) / w, 1 - (r.y + r.height) / h, 1 - r.y / h};
}

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

void EmitQuad(DrawList& list, const View& view, const glm::mat4& m, Rect r, const Texture* texture, Uv uv, Color color) {
  // Callers count on this to drop empty pieces, such as a gauge at zero or the slices of a border
  // of no width.
  if (color.a <= 0 || r.width == 0 || r.height == 0) return;
  Quad q = Corners(m, r.x, r.y, r.width, r.height);
  DrawQuad d;
  d.texture = texture;
  // Starting at index 1 pairs each corner with its texture coordinates below: the first two lie on
  // the top edge, the last two on the bottom edge.
  d.corners[0] = view(q.p[1]);
  d.corners[1] = view(q.p[2]);
  d.corners[2] = view(q.p[3]);
  d.corners[3] = view(q.p[0]);
  d.uv[0] = {uv.u0, uv.vt};
  d.uv[1] = {uv.u1, uv.vt};
  d.uv[2] = {uv.u1, uv.vb};
  d.uv[3] = {uv.u0, uv.vb};
  d.color = color;
  list.Quad(d);
}

void DrawSliced(DrawList& list, const View& view, const glm::mat4& m, Rect r, const Sprite& sprite, Color color) {
  const Texture* tex = sprite.texture.get();
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  Uv uv = UvOf(&sprite);
  // Borders in local units; shrunk together when the rectangle is smaller than they are.
  glm::vec4 b = sprite.border / sprite.pixelsPerUnit;
  // Borders of 30 and 30 in a rectangle 40 wide are scaled by 40 / 60 to 20 each, which leaves
  // nothing for the middle. The second test avoids a division by zero when there is no border.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
  float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
  float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
  // The cuts in the texture use the full border in pixels, so a shrunk border still shows its
  // whole picture.
  float us[4] = {uv.u0, uv.u0 + sprite.border.x / tw, uv.u1 - sprite.border.z / tw, uv.u1};
  // Rows are counted from the bottom and v runs down, so these values start at vb and fall towards
  // vt.
  float vs[4] = {uv.vb, uv.vb - sprite.border.y / th, uv.vt + sprite.border.w / th, uv.vt};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      EmitQuad(list, view, m, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, tex, {us[i], us[i + 1], vs[j + 1], vs[j]},
               color);
}

// The picture at its own size in the middle of r; around it, its edge rows and columns
// (sampled at their pixels' centres, so no neighbour bleeds in) drawn out to r's edges.
void DrawExtended(DrawList& list, const View& view, const glm::mat4& m, Rect r, const Sprite& sprite, Color color) {
  const Texture* tex = sprite.texture.get();
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  Uv uv = UvOf(&sprite);
  glm::vec2 size = sprite.size();
  float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  // The outer min and max keep the edges in order when the picture is larger than r. For r from
  // -100 to 100, a picture 160 wide gives -100, -80, 80, 100; one 300 wide gives -150, -150, 150,
  // 150, so the side bands vanish and the picture reaches beyond r uncut.
  float xs[4] = {std::min(r.x, cx - size.x / 2), cx - size.x / 2, cx + size.x / 2, std::max(r.x + r.width, cx + size.x / 2)};
  float ys[4] = {std::min(r.y, cy - size.y / 2), cy - size.y / 2, cy + size.y / 2, std::max(r.y + r.height, cy + size.y / 2)};
  // Per band from left to right / bottom to top, where its texture coordinates start
  // and end: a drawn-out edge spans its outermost pixel only (a range of no width at
  // all would leave some renderers without a picture to sample).
  float du = 1 / tw, dv = 1 / th;
  // For a whole texture 100 pixels wide the bands sample 0 to 0.01, 0 to 1 and 0.99 to 1.
  float u0[3] = {uv.u0, uv.u0, uv.u1 - du}, u1[3] = {uv.u0 + du, uv.u1, uv.u1};
  float vLow[3] = {uv.vb, uv.vb, uv.vt + dv}, vHigh[3] = {uv.vb - dv, uv.vt, uv.vt};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        EmitQuad(list, view, m, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, tex, {u0[i], u1[i], vHigh[j], vLow[j]},
                 color);
}

void DrawImage(DrawList& list, const View& view, const glm::mat4& m, const Image& image, const RectTransform* rect, float alpha) {
  Color color = Faded(image.color * image.tint, alpha);
  Rect r = image.LocalRect(rect);
  const Sprite* sprite = image.sprite.get();
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  Uv uv = UvOf(sprite);
  switch (image.type) {
    case Image::Type::Sliced:
      // Without a texture or a border there is nothing to keep unstretched, and the plain quad at
      // the end is drawn.
      if (tex && sprite->border != glm::vec4(0)) return DrawSliced(list, view, m, r, *sprite, color);
      break;
    case Image::Type::Extended:
      if (tex) return DrawExtended(list, view, m, r, *sprite, color);
      break;
    case Image::Type::Filled: {
      float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
      bool fromEnd = image.fillOrigin == 1;
      if (image.fillMethod == Image::FillMethod::Horizontal) {
        float w = r.width * f, du = (uv.u1 - uv.u0) * f;
        if (fromEnd) {
          // The rectangle and its texture range are cut by the same share, so the picture is
          // cropped, not squeezed. At 0.25 from the right, a width of 200 becomes 50, x moves by
          // 150 and the last quarter of the texture is shown.
          r.x += r.width - w;
          uv.u0 = uv.u1 - du;
        } else {
          uv.u1 = uv.u0 + du;
        }
        r.width = w;
      } else {
        float h = r.height * f, dv = (uv.vb - uv.vt) * f;
        if (fromEnd) {
          r.y += r.height - h;
          uv.vb = uv.vt + dv;
        } else {
          // v runs down, so filling from the bottom keeps vb and brings vt closer to it.
          uv.vt = uv.vb - dv;
        }
        r.height = h;
      }
      break;
    }
    case Image::Type::Simple:
      break;
  }
  EmitQuad(list, view, m, r, tex, uv, color);
}

void DrawSprite(DrawList& list, const View& view, const glm::mat4& m, const SpriteRenderer& s, float alpha) {
  // Unlike an Image, a sprite renderer without a sprite draws nothing, not even a colour quad.
  if (!s.sprite) return;
  Uv uv = UvOf(s.sprite.get());
  Rect r = s.LocalRect();
  if (s.coverView && view.camera && view.ppu > 0) {
    // Grown about its pivot until it covers the camera's whole view.
    glm::vec2 shown = glm::vec2(glm::length(glm::vec2(m[0])) * r.width, glm::length(glm::vec2(m[1])) * r.height);
    glm::vec2 seen = view.half * 2.0f / view.ppu;
    float grow = 1;
    // Takes the larger of the two ratios, and at least 1 so that it never shrinks. A sprite shown
    // 10x6 in a view of 16x9 grows by 1.6 to 16x9.6.
    if (shown.x > 0 && shown.y > 0) grow = std::max({1.0f, seen.x / shown.x, seen.y / shown.y});
    // The offset grows with the size, which keeps the pivot, at the local origin, where it was.
    r = {r.x * grow, r.y * grow, r.width * grow, r.height * grow};
  }
  // A flip mirrors the picture about the pivot: the rectangle and its pixels.
  if (s.flipX) {
    // An x of -20 with a width of 100 becomes -80: the span -20 to 80 turns into -80 to 20, and
    // the width stays positive.
    r.x = -(r.x + r.width);
    std::swap(uv.u0, uv.u1);
  }
  if (s.flipY) {
    r.y = -(r.y + r.height);
    std::swap(uv.vt, uv.vb);
  }
  EmitQuad(list, view, m, r, s.sprite->texture.get(), uv, Faded(s.color, alpha));
}

void DrawTextBlock(DrawList& list, const View& view, const glm::mat4& m, const Text& text, const RectTransform* rect,
                   float alpha) {
  bool hasRect = rect != nullptr;
  Color color = Faded(text.color * text.tint, alpha);
  if (text.text.empty() || color.a <= 0) return;
  Rect r = text.LocalRect(rect);
  // Text without a RectTransform is measured with a width of 0, in step with wrap being off for it
  // below.
  float h = text.Measure(hasRect ? r.width : 0).y;
  float top = r.y + r.height;
  // For a rectangle from 0 to 100 and text 40 high, top is 100 by default, 70 when centred (1) and
  // 40 at the bottom (2).
  if (text.verticalAlign() == 1) top = r.y + r.height / 2 + h / 2;
  if (text.verticalAlign() == 2) top = r.y + h;
  // The local x axis in pixels supplies both the scale and the angle. The y axis is not consulted,
  // so an uneven scale does not distort the text.
  glm::vec2 axis = glm::vec2(m[0]) * view.scale();
  float scale = glm::length(axis);
  if (scale <= 0) return;
  // The centre is what gets mapped, and topLeft is counted back from it, because the box handed
  // over is upright and carries its rotation separately.
  glm::vec2 centre = view(glm::vec2(m * glm::vec4(r.x + r.width / 2, top - h / 2, 0, 1)));
  DrawText d;
  d.text = text.text;
  d.fontSize = text.shownFontSize() * scale;
  d.bold = text.bold;
  d.color = color;
  d.size = glm::vec2(r.width, h) * scale;
  d.topLeft = centre - d.size / 2.0f;
  d.align = text.horizontalAlign();
  d.wrap = hasRect;
  // Negated because the view flips y: a quarter turn counter-clockwise gives the axis (0, 1) and
  // an angle of -90.
  d.rotationDegrees = -glm::degrees(std::atan2(axis.y, axis.x));
  list.Text(d);
}

void DrawParticles(DrawList& list, const View& view, const ParticleSystem& ps, float alpha) {
  const Sprite* sprite = ps.sprite().get();
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  Uv uv = UvOf(sprite);
  // Positions are used as world coordinates; the matrix of the object that owns the system is not
  // applied.
  for (const Particle& p : ps.particles()) {
    // An unturned particle stays an upright rectangle, which the backend draws cheaply.
    glm::mat4 m = glm::translate(glm::mat4(1), p.position);
    if (p.rotation != 0) m = glm::rotate(m, glm::radians(p.rotation), glm::vec3(0, 0, 1));
    EmitQuad(list, view, m, {-p.size / 2, -p.size / 2, p.size, p.size}, tex, uv, Faded(p.color, alpha));
  }
}

}  // namespace

// A drawable outside every canvas, waiting to be sorted.
struct detail::WorldItem {
  int order;
  detail::Kind kind;
  // Borrowed pointers, filled in and read within one Collect; the list is cleared before the next
  // one fills it.
  const Component* component;
  glm::mat4 matrix;
  const RectTransform* rect;
};

namespace {

using detail::WorldItem;

void CollectWorld(GameObject& o, const glm::mat4& parent, std::vector<WorldItem>& items, std::vector<Canvas*>& canvases) {
  glm::mat4 m = parent * LocalMatrix(o.transform());
  const RectTransform* rect = nullptr;
  for (auto& c : o.components()) {
    Kind k = KindOf(*c);
    // Everything from an active canvas down is left to CanvasWalk, including canvases nested in
    // it, which are not collected separately. A disabled canvas does not stop the walk, so
    // sprites, texts and particles below it count as world drawables.
    if (k == Kind::Canvas && c->isActiveAndEnabled()) {
      canvases.push_back(static_cast<Canvas*>(c.get()));
      return;
    }
    // Looked up in a first pass because a Text may come before the RectTransform among the
    // components.
    if (k == Kind::Rect) rect = static_cast<RectTransform*>(c.get());
  }
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    switch (Kind k = KindOf(*c)) {
      case Kind::Sprite:
        items.push_back({static_cast<SpriteRenderer*>(c.get())->sortingOrder, k, c.get(), m, nullptr});
        break;
      case Kind::Text:
        items.push_back({static_cast<Text*>(c.get())->sortingOrder, k, c.get(), m, rect});
        break;
      case Kind::Particles:
        // Particles sort as order 0, among sprites and texts of that order by their place in the
        // hierarchy.
        items.push_back({0, k, c.get(), m, nullptr});
        break;
      default:
        break;
    }
  }
  for (auto& child : o.children())
    if (!Skip(*child)) CollectWorld(*child, m, items, canvases);
}

struct CanvasWalk {
  DrawList& list;
  View view;

  // alpha is passed by value, so a group's change reaches its own object and those below it but
  // not its siblings.
  void Walk(GameObject& o, const glm::mat4& parent, float alpha) {
    glm::mat4 m = parent * LocalMatrix(o.transform());
    RectTransform* rect = nullptr;
    const Mask* mask = nullptr;
    for (auto& c : o.components()) {
      Kind k = KindOf(*c);
      if (k == Kind::Rect) rect = static_cast<RectTransform*>(c.get());
      if (k == Kind::Mask && c->enabled()) mask = static_cast<Mask*>(c.get());
      if (k == Kind::Group && c->enabled()) {
        auto* g = static_cast<CanvasGroup*>(c.get());
        // Under a parent alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 if it ignores its parents.
        // This has to be settled before the drawing loop, as the group may be listed after the
        // graphic.
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
      }
    }
    // Hides the object's own Image and Text; sprites and particles on the same object are drawn
    // regardless.
    bool showOwn = !mask || mask->showMaskGraphic;
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      switch (KindOf(*c)) {
        case Kind::Image:
          if (showOwn) DrawImage(list, view, m, static_cast<Image&>(*c), rect, alpha);
          break;
        case Kind::Text:
          if (showOwn) DrawTextBlock(list, view, m, static_cast<Text&>(*c), rect, alpha);
          break;
        case Kind::Sprite:
          DrawSprite(list, view, m, static_cast<SpriteRenderer&>(*c), alpha);
          break;
        case Kind::Particles:
          DrawParticles(list, view, static_cast<ParticleSystem&>(*c), alpha);
          break;
        default:
          break;
      }
    }
    // A mask without a RectTransform has no rectangle and clips nothing. The clip starts after the
    // object's own drawing, so it applies to the children alone.
    bool clip = mask && rect;
    if (clip) {
      Rect r = rect->rect();
      Quad q = Corners(m, r.x, r.y, r.width, r.height);
      // The clip is the upright box around the mapped corners, so a 100x100 mask turned by 45
      // degrees clips to about 141x141. Taking min and max after the view also deals with the
      // flipped y.
      glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (auto& p : q.p) {
        glm::vec2 s = view(p);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
      }
      list.PushClip(lo, hi);
    }
    for (auto& child : o.children())
      if (!Skip(*child)) Walk(*child, m, alpha);
    // Has to match the push above, or the clip would go on to later siblings.
    if (clip) list.PopClip();
  }
};

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : engine_(engine) { engine_.collectDraw.Subscribe({this, &SceneRenderer::Collect}); }

// Names the same object and method as the subscription, so that the engine does not call a
// destroyed renderer; the engine has to outlive it.
SceneRenderer::~SceneRenderer() { engine_.collectDraw.Unsubscribe({this, &SceneRenderer::Collect}); }

void SceneRenderer::Collect(DrawList& list) {
  Camera* main = Camera::main(engine_);
  if (main) list.clearColor = main->backgroundColor;

  // The lists are members so that their storage can be reused from one frame to the next.
  std::vector<WorldItem>& items = items_;
  std::vector<Canvas*>& canvases = canvases_;
  items.clear();
  canvases.clear();
  for (Scene* s : engine_.LoadedScenes())
    for (auto& root : s->root().children())
      if (!Skip(*root)) CollectWorld(*root, glm::mat4(1), items, canvases);

  // World drawables need the main camera and are left out without one; canvases are still drawn.
  if (main) {
    View view = View::Of(main, list.screen);
    // A stable sort keeps hierarchy order among equals: parents before children, earlier siblings
    // before later ones.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    for (const WorldItem& it : items) {
      switch (it.kind) {
        case Kind::Sprite:
          DrawSprite(list, view, it.matrix, static_cast<const SpriteRenderer&>(*it.component), 1);
          break;
        case Kind::Text:
          DrawTextBlock(list, view, it.matrix, static_cast<const Text&>(*it.component), it.rect, 1);
          break;
        case Kind::Particles:
          DrawParticles(list, view, static_cast<const ParticleSystem&>(*it.component), 1);
          break;
        default:
          break;
      }
    }
  }

  SortCanvases(canvases);
  for (Canvas* canvas : canvases) {
    GameObject& root = canvas->gameObject();
    Transform* above = root.transform().parent();
    GameObject* aboveObject = root.parentObject();
    CanvasWalk walk{list, View::Of(canvas->camera(), list.screen)};
    // Walk applies the canvas object's own matrix and group itself, so it is started with those of
    // the parent; starting with the canvas's own would count them twice.
    walk.Walk(root, above ? above->localToWorldMatrix() : glm::mat4(1),
              aboveObject ? CanvasGroup::EffectiveAlpha(*aboveObject) : 1);
  }
}

}  // namespace engine

/*
 * Flattens an object tree into a list of pictures, depth first with a parent ahead of its
 * children, then derives moved and faded copies from such a list.
 */
#include "frame/picture_copy.h"

#include "platform/ui/sprite.h"

namespace derrick {

namespace {

void collect(const SceneObject& o, const std::function<int(int)>& order, std::vector<OverlayPicture>& out) {
  // An inactive object ends the walk for its whole branch, while a disabled or fully transparent
  // sprite skips only itself.
  if (!o.activeInHierarchy()) return;
  if (const Sprite* s = o.tryGet<Sprite>(); s && s->enabled() && s->color.a > 0 && !s->picture().empty()) {
    Affine placed = o.worldTransform();
    // The nudge is added after the world transform, so the object's rotation and scale do not
    // affect it.
    placed.t.x += s->nudge.x;
    placed.t.y += s->nudge.y;
    out.push_back({.image = s->picture(),
                   .pivot = s->pivot,
                   .clip = s->clip,
                   .tileSize = s->tileSize,
                   .color = s->color,
                   .placed = placed,
                   .order = order ? order(s->sortingOrder) : s->sortingOrder});
  }
  for (const SceneObject* c : o.children()) collect(*c, order, out);
}

}  // namespace

std::vector<OverlayPicture> picturesOf(const SceneObject& object, const std::function<int(int)>& order) {
  std::vector<OverlayPicture> out;
  collect(object, order, out);
  return out;
}

std::vector<OverlayPicture> shifted(const std::vector<OverlayPicture>& pictures, Vec3 by, float alpha) {
  std::vector<OverlayPicture> out = pictures;
  for (OverlayPicture& p : out) {
    p.placed.t = p.placed.t + by;
    // The fade multiplies: 0.5 at alpha 0.4 becomes 0.2.
    p.color.a *= alpha;
  }
  return out;
}

}  // namespace derrick

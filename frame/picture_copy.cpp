#include "frame/picture_copy.h"

#include <cmath>
#include <memory>

#include "platform/ui/sprite.h"

namespace derrick {

namespace {

void copyLook(SceneObject& copy, const SceneObject& original, const std::function<int(int)>& order) {
  const Sprite* s = original.tryGet<Sprite>();
  if (!s || !s->enabled()) return;
  auto look = std::make_unique<Sprite>(*s);
  if (order) look->sortingOrder = order(s->sortingOrder);
  look->material.clear();  // its own picture, not a shared scrolling one
  copy.addComponent(std::move(look));
}

void copyPieces(World& world, SceneObject& copy, const SceneObject& original,
                const std::function<int(int)>& order) {
  for (const SceneObject* c : original.children()) {
    if (!c->activeInHierarchy()) continue;
    SceneObject& piece = world.create(copy.name() + "." + c->name(), &copy);
    piece.setLocalPosition(c->localPosition());
    piece.setLocalEulerAngles(c->localEulerAngles());
    piece.setLocalScale(c->localScale());
    copyLook(piece, *c, order);
    copyPieces(world, piece, *c, order);
  }
}

}  // namespace

SceneObject& pictureCopy(World& world, const SceneObject& original, const std::string& name,
                         const std::function<int(int)>& order) {
  SceneObject& copy = world.create(name);
  const Affine t = original.worldTransform();
  const float handed = t.cx.x * t.cy.y - t.cx.y * t.cy.x < 0 ? -1.0f : 1.0f;
  copy.setPosition(original.position());
  copy.setEulerAngles(original.eulerAngles());
  copy.setLocalScale({std::hypot(t.cx.x, t.cx.y), handed * std::hypot(t.cy.x, t.cy.y), 1});
  copyLook(copy, original, order);
  copyPieces(world, copy, original, order);
  return copy;
}

}  // namespace derrick

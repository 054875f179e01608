// The dump object of the replay trace: the running screen as data.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/inspector.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "hosts/common/json_writer.h"
#include "hosts/field_tree.h"
#include "hosts/replay_trace.h"
#include "screens/progress.h"

using hosts::jsonNumber;
using hosts::jsonQuote;
using hosts::JsonWriter;

namespace {

// Enough to tell frames apart at the highest frame rate the options admit: at 1000 a second the
// step is 0.001000.
constexpr int kTimeDecimals = 6;

// The loop bounds must stay within the levels for which progress has a global, because the
// returned pointers are dereferenced directly.
void writeGlobals(JsonWriter& json) {
  json.key("globals").beginObject();
  json.key("MUSIC").value(MUSIC);
  json.key("HINTS").value(HINTS);
  char name[32];
  for (int level = 1; level <= 10; ++level) {
    std::snprintf(name, sizeof name, "LVL%d_SCORE", level);
    json.key(name).value(*progress::scoreGlobal(level));
  }
  // Starts at 2, so the trace has no LVL1_UNLOCK key.
  for (int level = 2; level <= 10; ++level) {
    std::snprintf(name, sizeof name, "LVL%d_UNLOCK", level);
    json.key(name).value(*progress::unlockGlobal(level));
  }
  json.endObject();
}

// Collects a screen's described fields; a node field holds the node's name (null for none).
class FieldCollector : public engine::Inspector {
 public:
  // Values enter the tree as ready JSON text: numbers go in as they are, while strings must be
  // quoted first or the dump would not be valid JSON.
  void field(const char* name, int value) override { tree_.add(name, std::to_string(value)); }
  void field(const char* name, double value) override { tree_.add(name, jsonNumber(value)); }
  void field(const char* name, const std::string& value) override {
    tree_.add(name, jsonQuote(value));
  }
  void node(const char* name, const engine::Node* node) override {
    // The bare null is a JSON null, which stays distinct from a node whose name is the quoted
    // string "null".
    tree_.add(name, node != nullptr ? jsonQuote(node->name()) : "null");
  }
  const FieldTree& tree() const { return tree_; }

 private:
  FieldTree tree_;
};

// Covers sprites, image menu items and particle systems. Another kind of node, or one of these
// without a texture, gives an empty string. A menu item reports its normal image whatever state it
// is in.
std::string imageOf(const engine::Node* node) {
  const engine::Texture* texture = nullptr;
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
    texture = sprite->texture();
  } else if (const auto* item = dynamic_cast<const engine::MenuItemImage*>(node)) {
    texture = item->normalImage();
  } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node)) {
    texture = particles->texture();
  }
  return texture != nullptr ? texture->name : std::string();
}

// Empty both for a node that is not a label and for a label without text; the "kind" key written
// beside it helps to tell them apart.
std::string textOf(const engine::Node* node) {
  const auto* label = dynamic_cast<const engine::Label*>(node);
  return label != nullptr ? label->string() : std::string();
}

void pair(JsonWriter& json, const char* key, double a, double b) {
  json.key(key).beginArray().value(a).value(b).endArray();
}

// The content rectangle in scene coordinates.
void writeNode(JsonWriter& json, const engine::Node* node, int depth) {
  // Every node gets the same keys in the same order, with empty strings where there is no image or
  // text, so dumps can be compared directly. Children are not nested inside this object: the nodes
  // form one flat array, and `depth` carries the level.
  json.beginObject();
  json.key("name").value(node->name());
  json.key("kind").value(node->kind());
  json.key("depth").value(depth);
  json.key("image").value(imageOf(node));
  json.key("text").value(textOf(node));
  pair(json, "position", node->position().x, node->position().y);
  pair(json, "scale", node->scaleX(), node->scaleY());
  json.key("visible").value(node->isVisible());
  // Converted to int so that a byte-sized value cannot be taken for a character; the colour
  // channels below are treated likewise.
  json.key("opacity").value(static_cast<int>(node->opacity()));
  const engine::Color3B c = node->color();
  json.key("color").beginArray().value(int{c.r}).value(int{c.g}).value(int{c.b}).endArray();
  json.key("z").value(node->zOrder());
  const engine::Rect box = node->worldBoundingBox();
  json.key("box")
      .beginArray()
      .value(box.origin.x)
      .value(box.origin.y)
      .value(box.size.width)
      .value(box.size.height)
      .endArray();
  json.key("actions").value(static_cast<int>(node->runningActions()));
  json.endObject();
}

// Every node below `parent`, hidden ones included, in drawing order: a node before its
// children, siblings by drawing order and then by the order they were added.
void writeChildren(JsonWriter& json, const engine::Node* parent, int depth) {
  // Sorting a list of plain pointers leaves the parent's own order of children untouched.
  std::vector<const engine::Node*> order;
  for (const auto& child : parent->children()) order.push_back(child.get());
  // The sort has to be stable to keep siblings of equal z in the order they were added: A, B and C
  // with z 1, 0 and 1 come out as B, A, C, where a plain sort might swap A and C.
  std::stable_sort(order.begin(), order.end(), [](const engine::Node* a, const engine::Node* b) {
    return a->zOrder() < b->zOrder();
  });
  for (const engine::Node* child : order) {
    writeNode(json, child, depth);
    // Recursing before the next sibling keeps each subtree together: a node with two children,
    // followed by its sibling, gives the depths 0, 1, 1, 0.
    writeChildren(json, child, depth + 1);
  }
}

}  // namespace

// A null scene still gives a line with every top-level key: the scene name is empty, the globals
// are written as usual and the node array is empty. The scene node itself is not listed; its
// children start at depth 0.
std::string traceDumpLine(double t, const engine::Scene* scene) {
  const engine::Layer* layer = scene != nullptr ? scene->layer() : nullptr;
  JsonWriter json;
  json.beginObject();
  json.key("t").fixed(t, kTimeDecimals).key("type").value("dump");
  json.key("scene").value(layer != nullptr ? layer->className() : std::string());
  writeGlobals(json);
  FieldCollector fields;
  // The layer reports its fields by calling back into the collector, so this must come before the
  // tree is written. Without a layer the tree stays empty.
  if (layer != nullptr) layer->describe(fields);
  json.key("fields");
  fields.tree().write(json);
  json.key("nodes").beginArray();
  if (scene != nullptr) writeChildren(json, scene, 0);
  json.endArray();
  json.endObject();
  return json.text();
}

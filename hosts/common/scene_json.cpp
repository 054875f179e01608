/*
 * Writes a running screen as JSON: single nodes, the flat list of a node tree, a layer's described
 * fields and the progress globals. writeNode is the shared piece, called by writeNodeTree for the
 * nodes below its root and by FieldWriter for a node field shown as an object. For fields, control
 * runs the other way: the layer's describe calls back into FieldWriter, which writes or skips the
 * field as the format says. The output goes straight into the caller's JsonWriter, which must be
 * at a point where a value may follow, such as just after a key.
 */
#include "hosts/common/scene_json.h"

#include <algorithm>
#include <vector>

#include "engine/inspector.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "screens/progress.h"

namespace hosts {

namespace {

// The node's class decides where its image comes from, found by trying the casts in turn. A node
// of another class and one of these without a texture both give "", so the result alone does not
// tell them apart.
std::string imageOf(const engine::Node& node) {
  const engine::Texture* texture = nullptr;
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
    texture = sprite->texture();
  } else if (const auto* item = dynamic_cast<const engine::MenuItemImage*>(&node)) {
    texture = item->normalImage();
  } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(&node)) {
    texture = particles->texture();
  }
  return texture != nullptr ? texture->name : std::string();
}

std::string textOf(const engine::Node& node) {
  const auto* label = dynamic_cast<const engine::Label*>(&node);
  return label != nullptr ? label->string() : std::string();
}

void pair(JsonWriter& json, double a, double b) {
  json.beginArray().value(a).value(b).endArray();
}

// Writes a screen's described fields into the open object of `json`.
class FieldWriter : public engine::Inspector {
 public:
  FieldWriter(JsonWriter& json, const FieldFormat& format) : json_(json), format_(format) {}

  void field(const char* name, int value) override {
    if (format_.values) json_.key(name).value(value);
  }
  void field(const char* name, double value) override {
    if (format_.values) json_.key(name).value(value);
  }
  void field(const char* name, engine::Point value) override {
    twoNumbers(name, "x", value.x, "y", value.y);
  }
  void field(const char* name, engine::Size value) override {
    twoNumbers(name, "width", value.width, "height", value.height);
  }
  void field(const char* name, const engine::Node* node) override {
    // Tested before the key is written, since a key without a value would break the object.
    if (format_.nodes == FieldFormat::Nodes::Omit) return;
    json_.key(name);
    nodeValue(node);
  }
  void field(const char* name, std::span<const int> values) override {
    // A list of numbers follows `values` and a list of nodes follows `nodes`, so a format can drop
    // either kind and keep the other.
    if (!format_.values) return;
    json_.key(name).beginArray();
    for (const int v : values) json_.value(v);
    json_.endArray();
  }
  void field(const char* name, std::span<const engine::Node* const> nodes) override {
    if (format_.nodes == FieldFormat::Nodes::Omit) return;
    json_.key(name).beginArray();
    // A null entry is written as null instead of being skipped, so the others keep their index in
    // the array.
    for (const engine::Node* node : nodes) nodeValue(node);
    json_.endArray();
  }

 private:
  // An object of two numbers, as points and sizes are written.
  void twoNumbers(const char* name, const char* a, float a_value, const char* b, float b_value) {
    if (!format_.values) return;
    json_.key(name).beginObject();
    json_.key(a).value(static_cast<double>(a_value));
    json_.key(b).value(static_cast<double>(b_value));
    json_.endObject();
  }

  void nodeValue(const engine::Node* node) {
    if (node == nullptr) {
      json_.null();
    } else if (format_.nodes == FieldFormat::Nodes::Names) {
      json_.value(node->name());
    } else {
      // The depth is 0 wherever the node sits in its tree, and its children are not written.
      writeNode(json_, *node, format_.node_format, 0);
    }
  }

  JsonWriter& json_;
  // Held by reference, so the format must outlive this writer. In writeFields it does: the writer
  // lives only for the one describe call.
  const FieldFormat& format_;
};

}  // namespace

engine::Point positionIn(const engine::Node& node, PositionSpace space) {
  const engine::Node* parent = node.parent();
  // A node's position is measured in its parent's space, so the parent's transform takes it to the
  // scene, not the node's own. A node without a parent gives the same point for both spaces.
  if (space == PositionSpace::Scene && parent != nullptr) {
    return parent->nodeToWorld().apply(node.position());
  }
  return node.position();
}

void writeNode(JsonWriter& json, const engine::Node& node, const NodeFormat& format, int depth) {
  json.beginObject();
  // The format's list sets both the choice and the order of the members; an empty list gives {}.
  for (const NodeKey key : format.keys) {
    switch (key) {
      case NodeKey::Name:
        json.key("name").value(node.name());
        break;
      case NodeKey::Kind:
        json.key("kind").value(node.kind());
        break;
      case NodeKey::Depth:
        json.key("depth").value(depth);
        break;
      case NodeKey::Image:
        json.key("image").value(imageOf(node));
        break;
      case NodeKey::Text:
        json.key("text").value(textOf(node));
        break;
      case NodeKey::Position: {
        const engine::Point p = positionIn(node, format.position);
        json.key("position");
        pair(json, p.x, p.y);
        break;
      }
      case NodeKey::Scale:
        json.key("scale");
        pair(json, node.scaleX(), node.scaleY());
        break;
      case NodeKey::Visible:
        json.key("visible").value(node.isVisible());
        break;
      case NodeKey::Opacity:
        json.key("opacity").value(static_cast<int>(node.opacity()));
        break;
      case NodeKey::Color: {
        const engine::Color3B c = node.color();
        json.key("color").beginArray().value(int{c.r}).value(int{c.g}).value(int{c.b}).endArray();
        break;
      }
      case NodeKey::Z:
        json.key("z").value(node.zOrder());
        break;
      case NodeKey::Box: {
        const engine::Rect box = node.worldBoundingBox();
        json.key("box")
            .beginArray()
            .value(box.origin.x)
            .value(box.origin.y)
            .value(box.size.width)
            .value(box.size.height)
            .endArray();
        break;
      }
      case NodeKey::Actions:
        json.key("actions").value(static_cast<int>(node.runningActions()));
        break;
    }
  }
  json.endObject();
}

namespace {

void writeChildren(JsonWriter& json, const engine::Node& parent, const NodeFormat& format,
                   int depth) {
  // Pointers are sorted in a list of their own, which leaves the parent's children in the order
  // they were added.
  std::vector<const engine::Node*> order;
  for (const auto& child : parent.children()) order.push_back(child.get());
  // The sort must be stable to keep siblings of equal z in the order added: children A, B, C with
  // z 1, 0, 1 come out as B, A, C.
  std::stable_sort(order.begin(), order.end(), [](const engine::Node* a, const engine::Node* b) {
    return a->zOrder() < b->zOrder();
  });
  for (const engine::Node* child : order) {
    writeNode(json, *child, format, depth);
    // Going down before the next sibling keeps the array flat but readable as a tree: a node's
    // parent is the nearest earlier entry whose depth is one less.
    writeChildren(json, *child, format, depth + 1);
  }
}

}  // namespace

void writeNodeTree(JsonWriter& json, const engine::Node& root, const NodeFormat& format) {
  json.beginArray();
  writeChildren(json, root, format, 0);
  json.endArray();
}

void writeFields(JsonWriter& json, const engine::Layer* layer, const FieldFormat& format) {
  json.beginObject();
  if (layer != nullptr) {
    FieldWriter fields(json, format);
    layer->describe(fields);
  }
  json.endObject();
}

void writeGlobals(JsonWriter& json) {
  json.beginObject();
  // Read through the entry's pointer at the time of the call, so the output shows the globals as
  // they stand then.
  for (const progress::Entry& entry : progress::entries())
    json.key(entry.name).value(*entry.global);
  json.endObject();
}

}  // namespace hosts

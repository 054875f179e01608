#include "web/game_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "hosts/common/json_writer.h"
#include "hosts/field_tree.h"
#include "screens/design_space.h"
#include "screens/progress.h"

using hosts::jsonNumber;
using hosts::jsonQuote;
using hosts::JsonWriter;

namespace {

constexpr int kMaxObjects = 64;

// The content rectangle in scene coordinates.
// A node's anchor in scene coordinates: its position as its parent places it.
engine::Point scenePosition(const engine::Node* node) {
  const engine::Node* parent = node->parent();
  return parent != nullptr ? parent->nodeToWorld().apply(node->position()) : node->position();
}

std::string nodeJson(const engine::Node* node) {
  JsonWriter json;
  json.beginObject();
  json.key("name").value(node->name());
  json.key("kind").value(node->kind());
  const auto* label = dynamic_cast<const engine::Label*>(node);
  json.key("text").value(label != nullptr ? label->string() : std::string());
  json.key("visible").value(node->isVisible());
  json.key("actions").value(static_cast<int>(node->runningActions()));
  const engine::Point p = scenePosition(node);
  json.key("position").beginArray().value(p.x).value(p.y).endArray();
  const engine::Rect box = node->worldBoundingBox();
  json.key("box")
      .beginArray()
      .value(box.origin.x)
      .value(box.origin.y)
      .value(box.size.width)
      .value(box.size.height)
      .endArray();
  json.endObject();
  return json.text();
}

// Collects a screen's described fields and nodes.
class StateCollector : public engine::Inspector {
 public:
  void field(const char* name, int value) override {
    fields_.add(name, std::to_string(value));
    ints_[name] = value;
  }
  void field(const char* name, double value) override { fields_.add(name, jsonNumber(value)); }
  void field(const char* name, const std::string& value) override {
    fields_.add(name, jsonQuote(value));
  }
  void node(const char* name, const engine::Node* node) override {
    nodes_.add(name, node != nullptr ? nodeJson(node) : "null");
    pointers_[name] = node;
  }

  const FieldTree& fields() const { return fields_; }
  const FieldTree& nodes() const { return nodes_; }

  // The lowest-numbered hidden object that is asked for ("active") and not yet found, or -1.
  int target(const engine::Node** node) const {
    for (int k = 0; k < kMaxObjects; ++k) {
      const int active = intAt("active", k);
      if (active < 0) return -1;
      if (active == 1 && intAt("found", k) == 0) {
        *node = pointerAt("hidden_objects", k);
        return *node != nullptr ? k : -1;
      }
    }
    return -1;
  }

 private:
  static std::string indexed(const char* base, int k) {
    char name[64];
    std::snprintf(name, sizeof name, "%s[%d]", base, k);
    return name;
  }
  int intAt(const char* base, int k) const {
    auto found = ints_.find(indexed(base, k));
    return found != ints_.end() ? found->second : -1;
  }
  const engine::Node* pointerAt(const char* base, int k) const {
    auto found = pointers_.find(indexed(base, k));
    return found != pointers_.end() ? found->second : nullptr;
  }

  FieldTree fields_;
  FieldTree nodes_;
  std::map<std::string, int> ints_;
  std::map<std::string, const engine::Node*> pointers_;
};

void writeHost(JsonWriter& json, const HostStatus& host) {
  json.key("launched").value(host.launched);
  json.key("background").value(host.background);
  json.key("upright").value(host.upright);
  json.key("handed_over").value(host.handed_over);
  json.key("frames").value(static_cast<double>(host.frames));
  json.key("timings").beginObject();
  json.key("runtime_ms").value(host.runtime_ms);
  json.key("store_ready_ms").value(host.store_ready_ms);
  json.key("first_frame_ms").value(host.first_frame_ms);
  json.endObject();
  json.key("frame_ms").beginObject();
  json.key("samples").value(static_cast<int>(host.frame_ms.samples));
  json.key("work_mean").value(host.frame_ms.work_mean);
  json.key("work_max").value(host.frame_ms.work_max);
  json.key("interval_mean").value(host.frame_ms.interval_mean);
  json.key("interval_max").value(host.frame_ms.interval_max);
  json.endObject();
}

void writeStore(JsonWriter& json, const HostStatus& host) {
  json.key("store").beginObject();
  if (host.store != nullptr) {
    json.key("state").value(browserStoreStateName(host.store->state()));
    json.key("flushes").value(static_cast<double>(host.store->requested()));
    json.key("synced").value(static_cast<double>(host.store->synced()));
    json.key("sync_failures").value(static_cast<double>(host.store->failures()));
  }
  json.key("values").beginObject();
  if (host.launched) {
    engine::KeyValueStore& store = engine::store();
    json.key(progress::kScoreKey).value(store.getInteger(progress::kScoreKey));
    json.key(progress::kHintsKey).value(store.getInteger(progress::kHintsKey));
    for (int level = 1; level <= 10; ++level) {
      json.key(progress::scoreKey(level)).value(store.getInteger(progress::scoreKey(level)));
    }
    for (int level = 2; level <= 10; ++level) {
      json.key(progress::unlockKey(level)).value(store.getInteger(progress::unlockKey(level)));
    }
  }
  json.endObject();
  json.endObject();
}

}  // namespace

std::string gameStateJson(const HostStatus& host) {
  JsonWriter json;
  json.beginObject();
  writeHost(json, host);
  writeStore(json, host);

  const engine::Scene* scene = host.launched ? engine::director().runningScene() : nullptr;
  const engine::Layer* layer = scene != nullptr ? scene->layer() : nullptr;
  json.key("scene").value(layer != nullptr ? layer->className() : std::string());
  json.key("fading").value(host.launched && engine::director().isFading());
  // The game's own clock: virtual seconds while animating, standing still in the background.
  json.key("time").value(host.launched ? engine::director().time() : 0.0);
  json.key("animating").value(host.launched && engine::director().isAnimating());
  StateCollector collector;
  if (layer != nullptr) layer->describe(collector);
  json.key("fields");
  collector.fields().write(json);
  json.key("nodes");
  collector.nodes().write(json);

  json.key("target");
  const engine::Node* target_node = nullptr;
  const int target = collector.target(&target_node);
  if (target >= 0) {
    const engine::Size window = engine::director().winSize();
    const engine::Point p = scenePosition(target_node);
    const double x = window.width > 0 ? p.x * screens::kDesignSize.width / window.width : p.x;
    const double y = window.height > 0 ? p.y * screens::kDesignSize.height / window.height : p.y;
    json.beginObject();
    json.key("index").value(target);
    json.key("name").value(target_node->name());
    json.key("design").beginArray().value(x).value(y).endArray();
    json.endObject();
  } else {
    json.null();
  }
  json.endObject();
  return json.text();
}

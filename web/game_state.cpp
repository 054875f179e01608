/*
 * Builds one JSON text describing the page's host and the running game. gameStateJson opens the
 * object and passes a single writer through the helpers in turn; each appends its keys to that
 * open object and must close whatever it opens itself. The state can be asked for before the game
 * is launched: the host's own values are written as they are, while the engine's store and
 * director are left alone until the launched flag is set. From then on the running scene's layer
 * supplies the fields, the nodes and the target.
 */
#include "web/game_state.h"

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sprite.h"
#include "hosts/common/json_writer.h"
#include "hosts/common/scene_json.h"
#include "screens/design_space.h"
#include "screens/level/level_scene.h"
#include "screens/pack_manifest.h"
#include "screens/progress.h"

namespace web {

using hosts::JsonWriter;

namespace {

// A node field's node: what the page needs to find and press it. Positions in the scene.
constexpr hosts::NodeKey kNodeKeys[] = {
    hosts::NodeKey::Name,    hosts::NodeKey::Kind,    hosts::NodeKey::Text,
    hosts::NodeKey::Visible, hosts::NodeKey::Actions, hosts::NodeKey::Position,
    hosts::NodeKey::Box,
};
constexpr hosts::NodeFormat kNodeFormat{kNodeKeys, hosts::PositionSpace::Scene};

// The level's target: its index, its node's name and its position in design coordinates.
void writeTarget(JsonWriter& json, const engine::Layer* layer) {
  // The cast gives null for a missing layer as well as for one of another class, so both end as -1
  // and, like a level with a negative target index, are written as null.
  const auto* level = dynamic_cast<const LevelScene*>(layer);
  const int k = level != nullptr ? level->target_index() : -1;
  if (k < 0) {
    json.null();
    return;
  }
  const engine::Node& target = *level->hidden_objects[k];
  const engine::Size window = engine::director().winSize();
  const engine::Point p = hosts::positionIn(target, hosts::PositionSpace::Scene);
  // Each axis is scaled on its own from window to design units: with a design width of 1024 and a
  // window 2048 wide, x = 500 becomes 250. A window size of zero leaves the coordinate unscaled
  // instead of dividing by zero.
  const double x = window.width > 0 ? p.x * screens::kDesignSize.width / window.width : p.x;
  const double y = window.height > 0 ? p.y * screens::kDesignSize.height / window.height : p.y;
  json.beginObject();
  json.key("index").value(k);
  json.key("name").value(target.name());
  json.key("design").beginArray().value(x).value(y).endArray();
  json.endObject();
}

// Adds its keys straight to the object the caller has open. The long counters go out as doubles,
// which hold whole numbers exactly up to 2^53.
void writeHost(JsonWriter& json, const HostStatus& host) {
  json.key("launched").value(host.launched);
  json.key("background").value(host.background);
  json.key("upright").value(host.upright);
  json.key("handed_over").value(host.handed_over);
  json.key("later_files").value(host.later_files);
  json.key("held_input").value(host.held_input);
  json.key("frames").value(static_cast<double>(host.frames));
  json.key("asleep").value(host.asleep);
  json.key("canvas").beginObject();
  json.key("preserved").value(host.canvas_preserved);
  json.key("damage_only_frames").value(static_cast<double>(host.damage_only_frames));
  json.key("whole_frames").value(static_cast<double>(host.whole_frames));
  json.endObject();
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

// The sync state appears only when the host has supplied a store, but "values" is present either
// way, as an empty object until the launch.
void writeStore(JsonWriter& json, const HostStatus& host) {
  json.key("store").beginObject();
  if (host.store != nullptr) {
    json.key("state").value(browserStoreStateName(host.store->state()));
    json.key("flushes").value(static_cast<double>(host.store->requested()));
    json.key("synced").value(static_cast<double>(host.store->synced()));
    json.key("sync_failures").value(static_cast<double>(host.store->failures()));
    json.key("cannot_save").value(host.store->cannotSave());
  }
  json.key("values").beginObject();
  if (host.launched) {
    engine::KeyValueStore& store = engine::store();
    json.key(progress::kScoreKey).value(store.getInteger(progress::kScoreKey));
    for (const progress::Entry& entry : progress::entries()) {
      // An entry may have no key; there is then nothing to look up and it is left out.
      if (entry.key != nullptr) json.key(entry.key).value(store.getInteger(entry.key));
    }
  }
  json.endObject();
  json.endObject();
}

// Without an audio object every effect is still listed, as false, so a reader finds the same keys
// before and after the sound is set up.
void writeAudio(JsonWriter& json, const HostStatus& host) {
  const engine::sdl::SdlAudio* audio = host.audio;
  json.key("audio").beginObject();
  json.key("open").value(audio != nullptr && audio->isOpen());
  json.key("output_running").value(host.audio_output_running);
  json.key("effects").beginObject();
  for (const std::string& file : screens::packFileNames(screens::PackFileKind::Effect)) {
    json.key(file).value(audio != nullptr && audio->effectLoaded(file));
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
  writeAudio(json, host);

  // The flag is tested first because the host sets it only after installing the engine; a null
  // scene then carries on as a null layer.
  const engine::Scene* scene = host.launched ? engine::director().runningScene() : nullptr;
  const engine::Layer* layer = scene != nullptr ? scene->layer() : nullptr;
  json.key("scene").value(layer != nullptr ? layer->className() : std::string());
  json.key("fading").value(host.launched && engine::director().isFading());
  // The game's own clock: virtual seconds while animating, standing still in the background.
  json.key("time").value(host.launched ? engine::director().time() : 0.0);
  json.key("animating").value(host.launched && engine::director().isAnimating());
  // The fields' values as a dump shows them; the node fields apart, each as its node.
  json.key("fields");
  hosts::writeFields(json, layer, {true, hosts::FieldFormat::Nodes::Omit, {}});
  json.key("nodes");
  hosts::writeFields(json, layer, {false, hosts::FieldFormat::Nodes::Objects, kNodeFormat});
  json.key("target");
  writeTarget(json, layer);
  json.endObject();
  return json.text();
}

}  // namespace web

/*
 * Builds one line of JSON for an event or a dump, each with a JsonWriter of its own, so no state
 * passes from line to line. An event's type picks the branch that names its members, and audio
 * events go through a table that maps device calls to trace names. A dump combines the writers of
 * scene_json under fixed keys.
 */
#include "hosts/common/trace.h"

#include "engine/graphics.h"
#include "engine/headless/headless_backend.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "hosts/common/json_writer.h"
#include "hosts/common/scene_json.h"

namespace hosts {

namespace {

constexpr int kTimeDecimals = 6;

// Needs an open object and must run before other keys are written, as it puts the two leading
// members in place.
void stamp(JsonWriter& json, double t, const char* type) {
  json.key("t").fixed(t, kTimeDecimals).key("type").value(type);
}

// The audio device's calls, as the trace names them: type, then operation (none for effects).
struct AudioName {
  const char* op;
  const char* type;
  // Null marks a call whose line has no "op" and gives the file instead.
  const char* trace_op;
};
constexpr AudioName kAudioNames[] = {
    {"playMusic", "music", "play"},
    {"setMusicVolume", "music", "volume"},
    {"pauseMusic", "music", "pause"},
    {"resumeMusic", "music", "resume"},
    {"playEffect", "effect", nullptr},
    {"pauseAllEffects", "effects", "pause"},
    {"resumeAllEffects", "effects", "resume"},
};

// Fills the object that traceEventLine has opened and will close. A setMusicVolume event with
// value 0.5 becomes type "music", op "volume", value 0.5.
void audioEvent(JsonWriter& json, const engine::Event& e) {
  for (const AudioName& name : kAudioNames) {
    if (e.op != name.op) continue;
    stamp(json, e.t, name.type);
    if (name.trace_op == nullptr) {
      json.key("file").value(e.text);
      return;
    }
    json.key("op").value(name.trace_op);
    if (e.op == "playMusic") json.key("file").value(e.text).key("loop").value(e.loop);
    if (e.op == "setMusicVolume") json.key("value").value(e.value);
    return;
  }
  // A call that is not in the table still gets a line, under its own name.
  stamp(json, e.t, "audio");
  json.key("op").value(e.op).key("text").value(e.text);
}

}  // namespace

std::string traceEventLine(const engine::Event& e) {
  JsonWriter json;
  json.beginObject();
  if (e.type == "log") {
    stamp(json, e.t, "log");
    json.key("text").value(e.text);
  } else if (e.type == "audio") {
    audioEvent(json, e);
  } else if (e.type == "store") {
    stamp(json, e.t, "store");
    json.key("op").value(e.op);
    // For a set, the event's text is the key, and the value is cut to a whole number.
    if (e.op == "set") json.key("key").value(e.text).key("value").value(static_cast<int>(e.value));
    // Only a failed flush says so: a flush that saved keeps its short line.
    if (e.op == "flush" && e.failed) json.key("ok").value(false);
  } else if (e.type == "url") {
    stamp(json, e.t, "open_url");
    json.key("url").value(e.text);
  } else if (e.type == "graphics") {
    stamp(json, e.t, "graphics");
    json.key("step").value(e.text);
  } else if (e.type == "notification" && e.text == engine::kEventComeToForeground) {
    // The notification is one of the graphics rebuild's steps.
    stamp(json, e.t, "graphics");
    json.key("step").value(e.text);
  } else if (e.type == "notification") {
    // The branch above must stay ahead of this one, which would otherwise take the foreground
    // notification too.
    stamp(json, e.t, "notification");
    json.key("name").value(e.text);
  } else if (e.type == "scene") {
    stamp(json, e.t, "scene");
    json.key("op").value(e.op).key("name").value(e.text);
  } else {
    // A type without a branch keeps its own name and shows its op, text and value, so a new kind
    // of event is not lost from the trace.
    stamp(json, e.t, e.type.c_str());
    json.key("op").value(e.op).key("text").value(e.text).key("value").value(e.value);
  }
  json.endObject();
  return json.text();
}

namespace {

// A dump's nodes: every column, positions as their parents place them.
constexpr NodeKey kDumpNodeKeys[] = {
    NodeKey::Name,     NodeKey::Kind,  NodeKey::Depth,   NodeKey::Image,   NodeKey::Text,
    NodeKey::Position, NodeKey::Scale, NodeKey::Visible, NodeKey::Opacity, NodeKey::Color,
    NodeKey::Z,        NodeKey::Box,   NodeKey::Actions,
};

}  // namespace

std::string traceDumpLine(double t, const engine::Scene* scene) {
  // The layer can be null with or without a scene. "scene" is then "" and "fields" is {}, while
  // "nodes" depends on the scene alone.
  const engine::Layer* layer = scene != nullptr ? scene->layer() : nullptr;
  JsonWriter json;
  json.beginObject();
  stamp(json, t, "dump");
  json.key("scene").value(layer != nullptr ? layer->className() : std::string());
  json.key("globals");
  writeGlobals(json);
  // Values as they are; a node field holds its node's name, the node itself is in the list.
  json.key("fields");
  writeFields(json, layer, FieldFormat{});
  json.key("nodes");
  // The format only views the key array, which is why that array is a constant outside the
  // function.
  const NodeFormat nodes{kDumpNodeKeys, PositionSpace::Parent};
  if (scene != nullptr) {
    writeNodeTree(json, *scene, nodes);
  } else {
    // An empty array stands in for the missing scene, so a dump has the same top-level keys either
    // way.
    json.beginArray().endArray();
  }
  json.endObject();
  return json.text();
}

}  // namespace hosts

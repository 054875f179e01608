#pragma once

// The running screen as JSON, for every host that reports it: the replay host's dumps and the
// browser's state hook read a screen's description (engine::Inspector) and its nodes through
// these writers, each choosing its own options.

#include <span>

#include "engine/geometry.h"
#include "hosts/common/json_writer.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

namespace hosts {

// The members of a node object, written in the order a host lists them.
enum class NodeKey {
  Name,
  Kind,
  Depth,     // the depth given to writeNode (0 for the layer in a tree)
  Image,     // the sprite's, button's or particle effect's image, or ""
  Text,      // the label's text, or ""
  Position,  // [x, y] of its anchor, in the space the format says
  Scale,     // [x, y]
  Visible,
  Opacity,
  Color,  // [r, g, b]
  Z,
  Box,  // its on-screen box in scene coordinates: [x, y, width, height]
  Actions,
};

// Where a node's position is measured.
enum class PositionSpace {
  Parent,  // as its parent places it
  Scene,   // in scene coordinates (origin bottom left)
};

struct NodeFormat {
  std::span<const NodeKey> keys;
  PositionSpace position = PositionSpace::Parent;
};

// How a screen's description is written: which fields, and how a node field is shown.
struct FieldFormat {
  enum class Nodes {
    Names,    // a node field holds its node's name (null for none)
    Objects,  // a node field holds its node as an object of `node_format`
    Omit,     // node fields are left out
  };
  bool values = true;  // whether numbers, points and sizes are written
  Nodes nodes = Nodes::Names;
  NodeFormat node_format;
};

// A node's anchor in the given space.
engine::Point positionIn(const engine::Node& node, PositionSpace space);

// One node as an object.
void writeNode(JsonWriter& json, const engine::Node& node, const NodeFormat& format, int depth);

// Every node below `root`, hidden ones included, in drawing order: a node before its children,
// siblings by drawing order and then in the order they were added; depth 0 for the children
// of `root`. An array.
void writeNodeTree(JsonWriter& json, const engine::Node& root, const NodeFormat& format);

// The layer's described fields as one object, by field name in the order described: a point
// becomes {"x", "y"}, a size {"width", "height"}, an array an array. No layer: {}.
void writeFields(JsonWriter& json, const engine::Layer* layer, const FieldFormat& format);

// Every progress global by name, as an object: MUSIC, HINTS, the ten scores, the nine unlocks.
void writeGlobals(JsonWriter& json);

}  // namespace hosts

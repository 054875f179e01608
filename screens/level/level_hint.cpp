// Hints: a particle marker flies from the target's bar icon to where the target is hidden.

#include "engine/sprite.h"
#include "screens/level/level_scene.h"
#include "screens/sound.h"

void LevelScene::get_hint() {
  show_hint();
}

void LevelScene::show_hint() {
  // The sound comes with every hint, also when no object is left to show.
  screens::playEffect("Hint.mp3");
  const int k = target_index();
  if (k < 0) return;
  launch_marker(hint_marker, bar_objects[k]->position(), hidden_objects[k]->position());
}

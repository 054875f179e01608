/*
 * Forwards posted names to one observer, dropping them without one.
 */
#include "engine/notifications.h"

#include "engine/platform.h"

namespace engine {

void Notifications::post(const std::string& name) {
  if (observer_ != nullptr) observer_->posted(name);
}

}  // namespace engine

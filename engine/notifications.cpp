#include "engine/notifications.h"

#include <algorithm>

#include "engine/platform.h"

namespace engine {

void Notifications::subscribe(const std::string& name, const void* owner, Listener listener) {
  subscriptions_.push_back({name, owner, std::move(listener)});
}

void Notifications::unsubscribe(const void* owner) {
  std::erase_if(subscriptions_, [owner](const Subscription& s) { return s.owner == owner; });
}

void Notifications::post(const std::string& name) {
  if (observer_ != nullptr) observer_->posted(name);
  // Listeners may unsubscribe while being told, so walk a copy.
  const std::vector<Subscription> current = subscriptions_;
  for (const Subscription& s : current) {
    if (s.name == name) s.listener();
  }
}

}  // namespace engine

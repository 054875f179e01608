#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationObserver;

// Named notifications posted by the engine; listeners subscribe by name.
class Notifications {
 public:
  using Listener = std::function<void()>;
  void subscribe(const std::string& name, const void* owner, Listener listener);
  void unsubscribe(const void* owner);
  void post(const std::string& name);
  void setObserver(NotificationObserver* observer) { observer_ = observer; }

 private:
  struct Subscription {
    std::string name;
    const void* owner;
    Listener listener;
  };
  std::vector<Subscription> subscriptions_;
  NotificationObserver* observer_ = nullptr;
};

}  // namespace engine

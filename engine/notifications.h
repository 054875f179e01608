#pragma once

#include <string>

namespace engine {

class NotificationObserver;

// Named notifications posted by the engine ("event_come_to_foreground" after a graphics
// rebuild); the installed observer hears each one.
class Notifications {
 public:
  void post(const std::string& name);
  void setObserver(NotificationObserver* observer) { observer_ = observer; }

 private:
  NotificationObserver* observer_ = nullptr;
};

}  // namespace engine

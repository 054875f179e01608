#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;

// Per-node timers. A timer is identified by its target and key. A timer created during a
// frame is first advanced in the next frame, so a timer of d seconds set up at any point of
// frame k fires in the frame where d seconds of later frames have passed (frame 60 at 60 fps
// for 1.0 s set up before the first frame).
class Scheduler {
 public:
  void schedule(Node* target, std::string key, std::function<void()> callback, double interval,
                bool once);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  std::size_t size() const;
  // Fires every due timer; those whose target lies in `frozen` (may be null) wait.
  void update(double dt, const Scene* frozen);
  // Seconds of later frames until the first pending timer is due (0 for one due now), or
  // infinity when none is pending.
  double nextDue() const;
  void clear();
  // Things added while frame `frame` is in progress wait for the next frame.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  void setInFrame(bool in_frame) { in_frame_ = in_frame; }

 private:
  struct Timer {
    Node* target;
    std::string key;
    std::function<void()> callback;
    double interval;
    double elapsed = 0;
    bool once;
    bool alive = true;
    std::uint64_t born_frame;
  };
  Timer* find(const Node* target, const std::string& key);
  const Timer* find(const Node* target, const std::string& key) const;

  std::vector<Timer> timers_;
  std::uint64_t frame_ = 0;
  bool in_frame_ = false;
  bool updating_ = false;
};

}  // namespace engine

// Records the message boxes shown while it lives (none is shown), and
// clears the fatal flag on entry and exit so that tests start clean.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace hv::test {

class MessageCapture {
 public:
  explicit MessageCapture(bool yesAnswer = false);
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<platform::ShownMessage>& shown() const { return shown_; }
  // The texts shown, in order.
  std::vector<std::string> texts() const;
  void clear() { shown_.clear(); }

 private:
  std::vector<platform::ShownMessage> shown_;
};

}  // namespace hv::test

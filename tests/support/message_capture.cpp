/*
 * Points the platform's message sink at this object's own list while it lives; the destructor
 * unhooks it before the list is destroyed.
 */
#include "support/message_capture.h"

#include "core/system.h"

namespace hv::test {

MessageCapture::MessageCapture(bool yesAnswer) {
  g_fatal = false;
  platform::SetMessageSink(&shown_, yesAnswer);
}

MessageCapture::~MessageCapture() {
  platform::SetMessageSink(nullptr);
  g_fatal = false;
}

std::vector<std::string> MessageCapture::texts() const {
  std::vector<std::string> out;
  for (const auto& m : shown_) out.push_back(m.text);
  return out;
}

}  // namespace hv::test

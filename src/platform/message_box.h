// Message boxes.  A warning box shows a caption and a UTF-8 text over the
// game window (over nothing while there is none); with no display able to show one (SDL's dummy or offscreen
// video driver, no window system) the text goes to stderr instead.  Tests
// install a sink that records what would have been shown and never blocks.
#pragma once

#include <string>
#include <vector>

namespace hv::platform {

struct ShownMessage {
  std::string caption;
  std::string text;  // UTF-8
  bool question = false;  // true for a yes/no box
};

// Shows a warning box and returns when the user has closed it.
void ShowWarningBox(const std::string& caption, const std::string& textUtf8);

// Asks a yes/no question; true for yes.  Without a display the answer is no.
bool AskYesNo(const std::string& caption, const std::string& textUtf8);

// Records every box into *sink instead of showing it (nullptr: show boxes
// again).  AskYesNo then answers yesAnswer.
void SetMessageSink(std::vector<ShownMessage>* sink, bool yesAnswer = false);

// True when SDL can show a box here: a window system is present and the
// video driver is not one that draws nowhere.
bool CanShowMessageBoxes();

}  // namespace hv::platform

// The Yes/No question box (captioned like every box of the player), with a
// seam so that tests answer it.
#pragma once

#include <string>

namespace hv::platform {

// Asks a Yes/No question; true for Yes.  When no display can show the box
// the question goes to stderr and the answer is No.
bool AskYesNo(const std::string& messageUtf8);

// Tests install an answerer (nullptr restores the real box); it receives the
// message and returns the answer.
using QuestionAnswerer = bool (*)(const std::string& messageUtf8);
void SetQuestionAnswerer(QuestionAnswerer answerer);

}  // namespace hv::platform

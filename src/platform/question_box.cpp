// The Yes/No question box on SDL.
#include "platform/question_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/window.h"
#include "shell/system.h"

namespace hv::platform {

namespace {
QuestionAnswerer g_answerer = nullptr;
}

void SetQuestionAnswerer(QuestionAnswerer answerer) { g_answerer = answerer; }

bool AskYesNo(const std::string& messageUtf8) {
  // An installed answerer replaces the box entirely, so SDL is not called and needs no display.
  if (g_answerer) return g_answerer(messageUtf8);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
  };
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_WARNING, GameWindow(), kCaption, messageUtf8.c_str(),
                                   2, buttons, nullptr};
  // SDL also reports -1 when the box is dismissed without a button, so that case ends as No
  // together with a failed call.
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) {
    std::fprintf(stderr, "%s: %s -> いいえ\n", kCaption, messageUtf8.c_str());
    return false;
  }
  // 1 is the id given to the はい button above.
  return chosen == 1;
}

}  // namespace hv::platform

/*
 * Shows warnings and yes/no questions through SDL, each trying three outlets in order: the
 * installed sink, a real box, then stderr. The sink is tested first, so while one is set no box
 * opens and no display is looked for.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"

namespace hv::platform {
namespace {

// Not owned: the vector must outlive its use here, until SetMessageSink is called with another one
// or null.
std::vector<ShownMessage>* g_sink = nullptr;
bool g_sinkAnswer = false;

bool IsHeadlessDriver(const char* name) {
  return name && (SDL_strcasecmp(name, "dummy") == 0 || SDL_strcasecmp(name, "offscreen") == 0);
}

void WriteToStderr(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

// Boxes are shown over the game window while it exists.
SDL_Window* Owner() { return static_cast<SDL_Window*>(GameWindowHandle()); }

}  // namespace

bool CanShowMessageBoxes() {
  // The active driver can only be asked once video is initialised; before that the environment
  // variable has to tell.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
  }
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no window system.
  return (x11 && *x11) || (wayland && *wayland);
}

void SetMessageSink(std::vector<ShownMessage>* sink, bool yesAnswer) {
  g_sink = sink;
  g_sinkAnswer = yesAnswer;
}

void ShowWarningBox(const std::string& caption, const std::string& textUtf8) {
  if (g_sink) {
    g_sink->push_back(ShownMessage{caption, textUtf8, false});
    return;
  }
  if (CanShowMessageBoxes() &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), textUtf8.c_str(), Owner()) == 0) {
    return;
  }
  WriteToStderr(caption, textUtf8);
}

bool AskYesNo(const std::string& caption, const std::string& textUtf8) {
  if (g_sink) {
    g_sink->push_back(ShownMessage{caption, textUtf8, true});
    return g_sinkAnswer;
  }
  if (CanShowMessageBoxes()) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = Owner();
    data.title = caption.c_str();
    data.message = textUtf8.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = 0;
    // Closing the box without a button leaves an id other than 1, which counts as no.
    if (SDL_ShowMessageBox(&data, &pressed) == 0) return pressed == 1;
  }
  // Reached without a display or when SDL fails; the log line records the answer given.
  WriteToStderr(caption, textUtf8 + " (no)");
  return false;
}

}  // namespace hv::platform

// The message window (command 167): types an entry of the scene's text
// table into the running object's image a few characters per call, with
// inline codes, styles, pages, scrolling and choices.  All state lives in
// a block of 61 variables of the object from a base the game chooses.
// Text is drawn on the work surface over a copy of the canvas (the image's
// second surface form) and moved back with blits; the image's surface form
// shows the result.  In 3D mode 1 the canvas is a work texture the glyph
// writer draws into, and the object's texture shows the result.
#include <algorithm>
#include <string>

#include "commands/handlers.h"
#include "commands/text_common.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/gdi_text.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "draw/sprites.h"
#include "engine/interpreter.h"
#include "engine/scene_resources.h"
#include "gamedata/text_file.h"
#include "platform/cp932.h"
#include "core/input_state.h"
#include "core/runtime_options.h"
#include "engine/engine_state.h"

namespace hv {
namespace {

// Fields of the block.
enum MessageField : int32_t {
  kState = 0, kTyped = 1, kTextNumber = 2, kPageStart = 3, kCharsPerStep = 4, kLineGap = 5, kFont = 6,
  kSize = 7, kBold = 8, kItalic = 9, kUnderline = 10, kRed = 11, kGreen = 12, kBlue = 13, kLargeSize = 14,
  kSmallSize = 15, kWait = 16, kStyle = 17, kScrollStep = 18, kSizeMode = 19, kPenX = 20, kPenY = 21,
  kBackground = 22, kRed2 = 23, kGreen2 = 24, kBlue2 = 25, kChosen = 26, kChosenX = 27, kChosenY = 28,
  kScrollMode = 29, kChoiceX0 = 30, kChoiceTarget0 = 50, kDefaultWait = 60,
};
constexpr int32_t kChoices = 10;
enum State : int32_t { kTyping = 0, kRestart = -1, kPageWait = 1, kStopped = 2, kEnded = 3, kChoosing = 4 };
// Combined direction inputs (replay, key or pad 1).
constexpr int kUpInput = 80, kRightInput = 81, kDownInput = 82, kLeftInput = 83;

// Passes of the ten text styles: offsets and colour (0 main, 1 second,
// 2 dark second, 3 mid).
struct Pass {
  int8_t dx, dy, colour;
};
struct Style {
  Pass passes[13];
  int count;
  int extra;
};
constexpr Style kStyles[10] = {
    {{{0, 0, 0}}, 1, 0},
    {{{1, 1, 1}, {0, 0, 0}}, 2, 1},
    {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {1, 1, 0}}, 9, 2},
    {{{0, 1, 1}, {0, 0, 0}}, 2, 0},
    {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 2}, {1, 1, 0}}, 9, 2},
    {{{1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {0, 0, 2}, {1, 1, 0}}, 9, 2},
    {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 2},
    {{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 6, 3},
    {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {0, 1, 1}, {4, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1},
      {3, 2, 1}, {4, 2, 1}, {1, 1, 0}},
     13, 4},
    {{{2, 2, 1}, {1, 1, 3}, {0, 0, 0}}, 3, 2},
};
// Style 8's main passes: (x+1..x+3, y+1); the table above holds the first.
constexpr Pass kStyle8Main[2] = {{2, 1, 0}, {3, 1, 0}};

// A decimal run of at most 11 digits counted; a longer run is read whole
// and counts as out of every range.
struct Number {
  bool present = false;
  int64_t value = 0;
  size_t end = 0;  // index after the digits
};

struct Window {
  ObjectRecord& rec;
  VarBlock block;
  std::string_view text;  // the page text: from the page start
  int32_t a2;
  int32_t page = 0, size = 24;
  int32_t charsPerStep = 1, lineGap = 0, font = 0, bold = 0, italic = 0, underline = 0;
  int32_t red = 0, green = 0, blue = 0, large = 0, small = 0, style = 0, sizeMode = 0;
  int32_t red2 = 0, green2 = 0, blue2 = 0;
  int32_t defaultWait = 0, wait = 0;
  int32_t penX = 0, penY = 0;
  bool jumped = false;
  int32_t workTexture = 0;  // 3D: the canvas texture drawn into; 0 in 2D (the drawing target)

  uint8_t at(size_t i) const { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; }
  int32_t charSize() const { return sizeMode == 1 ? large : sizeMode == 2 ? small : size; }
  int32_t lineHeight() const { return lineGap + 2 + size; }
  void newLine() {
    penX = rec.cHitX1();
    penY += lineHeight();
  }
  Number number(size_t i) const {
    Number n;
    size_t k = i;
    while (at(k) >= '0' && at(k) <= '9') {
      if (k - i < 11) n.value = n.value * 10 + (at(k) - '0');
      ++k;
    }
    n.present = k > i;
    if (k - i > 11) n.value = INT64_MAX;
    n.end = k;
    return n;
  }
  bool choiceExists(int32_t n) const { return block.get(kChoiceX0 + 2 * n + 1) >= 0; }
  void select(int32_t n) {
    block.set(kChosen, n);
    block.set(kChosenX, block.get(kChoiceX0 + 2 * n));
    block.set(kChosenY, block.get(kChoiceX0 + 2 * n + 1));
  }
  void jump(int64_t target) {
    if (a2 != 0) SetVariable(a2, rec, static_cast<float>(target));
    block.set(kTyped, 0);
    block.set(kPageStart, 0);
    jumped = true;
  }
};

uint32_t Colorref(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r) & 0xFF) | ((static_cast<uint32_t>(g) & 0xFF) << 8) |
         ((static_cast<uint32_t>(b) & 0xFF) << 16);
}

// Draws one character (one or two bytes) at the pen in the window's style;
// the advance.
int32_t DrawCharacter(Window& w, std::string_view ch, int32_t preliminary) {
  if (w.style < 0 || w.style > 9) return preliminary;
  const int32_t cs = w.charSize();
  const int32_t x = w.penX, y = w.sizeMode == 1 || w.sizeMode == 2 ? w.penY - cs + w.size : w.penY;
  const uint32_t colours[4] = {
      Colorref(w.red, w.green, w.blue),
      Colorref(w.red2, w.green2, w.blue2),
      Colorref(w.red2 - 64, w.green2 - 64, w.blue2 - 64),
      Colorref(w.red2 + ((w.red - w.red2) >> 1), w.green2 + ((w.green - w.green2) >> 1),
               w.blue2 + ((w.blue - w.blue2) >> 1)),
  };
  BeginTextByFont(w.font, w.bold, cs, 0, w.italic, w.underline);
  const Style& st = kStyles[w.style];
  int32_t advance = 0;
  auto pass = [&](const Pass& p) {
    elDraw::SetTextInk(colours[static_cast<size_t>(p.colour)]);
    advance = elDraw::DrawString(ch, w.workTexture, x + p.dx, y + p.dy);
  };
  for (int k = 0; k < st.count; ++k) pass(st.passes[k]);
  if (w.style == 8)
    for (const Pass& p : kStyle8Main) pass(p);
  elDraw::EndTextDraw();
  return advance + st.extra;
}

// "%c" letters: the colour, or false for a letter that is no colour.
bool ColourCode(Window& w, uint8_t letter) {
  int32_t r, g, b;
  switch (letter) {
    case 'b': r = 16, g = 16, b = 255; break;
    case 'g': r = 16, g = 255, b = 16; break;
    case 'k': r = 16, g = 16, b = 16; break;
    case 'p': r = 255, g = 16, b = 255; break;
    case 'r': r = 255, g = 16, b = 16; break;
    case 's': r = 16, g = 255, b = 255; break;
    case 'w': r = 255, g = 255, b = 255; break;
    case 'y': r = 255, g = 255, b = 16; break;
    case 'd':
      r = std::max(w.red - 32, 16), g = std::max(w.green - 32, 16), b = std::max(w.blue - 32, 16);
      break;
    case 'l':
      r = std::min(w.red + 32, 255), g = std::min(w.green + 32, 255), b = std::min(w.blue + 32, 255);
      break;
    default: return false;
  }
  w.red = r, w.green = g, w.blue = b;
  w.block.set(kRed, r);
  w.block.set(kGreen, g);
  w.block.set(kBlue, b);
  return true;
}

// "%f" letters.
bool FaceCode(Window& w, uint8_t letter) {
  switch (letter) {
    case 'B': w.bold = 1; w.block.set(kBold, 1); return true;
    case 'I': w.italic = 1; w.block.set(kItalic, 1); return true;
    case 'L': w.underline = 1; w.block.set(kUnderline, 1); return true;
    case 'N':
      w.bold = w.italic = w.underline = 0;
      w.block.set(kBold, 0);
      w.block.set(kItalic, 0);
      w.block.set(kUnderline, 0);
      return true;
    case 'G': w.font = 1; w.block.set(kFont, 1); return true;
    case 'M': w.font = 0; w.block.set(kFont, 0); return true;
    case 'l': w.sizeMode = 1; w.block.set(kSizeMode, 1); return true;
    case 'm': w.sizeMode = 0; w.block.set(kSizeMode, 0); return true;
    case 's': w.sizeMode = 2; w.block.set(kSizeMode, 2); return true;
    default: return false;
  }
}

// A user integer (b) or global (g) toggled, or set by "=" v.
int32_t* UserValue(Window& w, uint8_t which, int64_t n) {
  if (which == 'b') return n >= 0 && n < 64 ? &w.rec.w[rf::b0 + n] : nullptr;
  return n >= 0 && n < kGlobalCount ? &GlobalVariables[n] : nullptr;
}

enum class Step { kNext, kEndCall };

// A "%" code at i.  Sets i past what it used; kEndCall when the call ends.
// A "%" that starts no code is dropped alone.
Step Code(Window& w, size_t& i) {
  const uint8_t x = w.at(i + 1);
  if (x >= '0' && x <= '9') {
    const int32_t d = x - '0';
    w.block.set(kChoiceX0 + 2 * d, w.penX);
    w.block.set(kChoiceX0 + 2 * d + 1, w.penY);
    w.block.set(kChoiceTarget0 + d, -1);
    i += 2;
    if (w.at(i) == ':') {
      const Number v = w.number(i + 1);
      if (v.present && v.value < 100000) w.block.set(kChoiceTarget0 + d, v.value);
      i = v.end;
    }
    return Step::kNext;
  }
  switch (x) {
    case '?': {
      w.block.set(kState, kChoosing);
      for (int32_t n = 0; n < kChoices; ++n)
        if (w.choiceExists(n)) {
          w.select(n);
          break;
        }
      i += 2;
      return Step::kEndCall;
    }
    case 'T':
    case 't': {
      const Number n = w.number(i + 2);
      i = n.end;
      if (n.present && n.value < 10000) {
        if (x == 'T') {
          w.defaultWait = static_cast<int32_t>(n.value);
          w.block.set(kDefaultWait, n.value);
        } else {
          w.wait = static_cast<int32_t>(n.value);
          w.block.set(kWait, n.value);
        }
      }
      return Step::kNext;
    }
    case 'b':
    case 'g': {
      const Number n = w.number(i + 2);
      i = n.end;
      if (w.at(i) == '=') {
        const Number v = w.number(i + 1);
        i = v.end;
        int32_t* p = n.present ? UserValue(w, x, n.value) : nullptr;
        if (p && v.present && v.value < 100000) *p = static_cast<int32_t>(v.value);
      } else if (int32_t* p = n.present ? UserValue(w, x, n.value) : nullptr) {
        *p = *p == 0 ? 1 : 0;
      }
      return Step::kNext;
    }
    case 'i': {
      const uint8_t which = w.at(i + 2);
      if (which != 'b' && which != 'g') break;
      const Number n = w.number(i + 3);
      size_t k = n.end;
      Number a, b;
      if (w.at(k) == ':') {
        a = w.number(k + 1);
        k = a.end;
        if (w.at(k) == ':') {
          b = w.number(k + 1);
          k = b.end;
        }
      }
      i = k;
      const int32_t* p = n.present ? UserValue(w, which, n.value) : nullptr;
      if (!p) return Step::kNext;
      const Number& target = *p != 0 ? a : b;
      if (!target.present) return Step::kNext;
      w.jump(target.value);
      return Step::kEndCall;
    }
    case 'j': {
      const Number n = w.number(i + 2);
      i = n.end;
      if (!n.present || n.value >= 100000) return Step::kNext;
      w.jump(n.value);
      return Step::kEndCall;
    }
    case 'p':
      i += 2;
      w.block.set(kPageStart, int64_t{w.page} + static_cast<int64_t>(i));
      w.block.set(kState, kPageWait);
      return Step::kEndCall;
    case 's':
      i += 2;
      w.block.set(kState, kStopped);
      return Step::kEndCall;
    case 'c':
      if (!ColourCode(w, w.at(i + 2))) break;
      i += 3;
      return Step::kNext;
    case 'f':
      if (!FaceCode(w, w.at(i + 2))) break;
      i += 3;
      return Step::kNext;
    case 'e': {
      const Number n = w.number(i + 2);
      ObjectRecord* pic = n.present && n.value < g_objects.count() ? g_objects.real(n.value) : nullptr;
      if (!pic || pic->state() < 300) {
        i = n.end;
        return Step::kNext;
      }
      const int32_t cw = pic->cellWidth();
      if (int64_t{w.penX} + cw >= w.rec.cHitX2()) {
        w.newLine();  // met again on the new line
        return Step::kEndCall;
      }
      const platform::Rect from{pic->dDrawX1(), pic->dDrawY1(), pic->dDrawX2(), pic->dDrawY2()};
      if (w.workTexture > 0) {
        const int32_t texture = SceneTextureSlot(pic->dBMPID());
        if (texture > 0) elDraw::BlitSlotToSlotKeyed(w.workTexture, texture, w.penX, w.penY, from);
      } else if (const int32_t slot = SceneImageSlot(pic->dBMPID(), false); slot > 0) {
        elDraw::BlitSlotToScreenKeyed(slot, w.penX, w.penY, from);
      }
      w.penX += cw;
      i = n.end;
      return Step::kNext;
    }
    default: break;
  }
  i += 1;  // the "%" alone; the next byte shows as a character
  return Step::kNext;
}

// The choosing state: the mouse and the direction keys move the choice;
// variable a2 gets its target.
void Choose(ObjectRecord& r, const VarBlock& block, int32_t obj, int32_t a2, int32_t flags, int32_t size) {
  auto y = [&](int32_t n) { return block.get(kChoiceX0 + 2 * n + 1); };
  auto x = [&](int32_t n) { return block.get(kChoiceX0 + 2 * n); };
  auto select = [&](int32_t n) {
    block.set(kChosen, n);
    block.set(kChosenX, x(n));
    block.set(kChosenY, y(n));
  };
  if (flags & 4) {
    const int64_t ox = TruncToInt(r.cXnpos()), oy = TruncToInt(r.cYnpos());
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (int32_t n = 0; n < kChoices; ++n) {
      if (y(n) < 0) continue;
      const int64_t sx = x(n) + ox, sy = y(n) + oy;
      if (!(sx <= g_mouseX && sy <= g_mouseY && g_mouseY <= sy + size)) continue;
      const int64_t d = (sx - g_mouseX) * (sx - g_mouseX) + (sy - g_mouseY) * (sy - g_mouseY);
      if (best < 0 || d < bestDistance) {
        best = n;
        bestDistance = d;
      }
    }
    if (best >= 0) select(best);
  }
  CmdIfInputChanged(obj, 0, 0, 0, 0);
  if (r.cRetVal() != 0) {
    auto held = [&](int v) { return GetVariable(v, r) != 0.0f; };
    const int32_t chosen = block.get(kChosen);
    if ((held(kUpInput) && (flags & 1)) || (held(kLeftInput) && (flags & 2))) {
      int32_t pick = -1;
      for (int32_t n = std::min(chosen - 1, kChoices - 1); n >= 0; --n)
        if (y(n) >= 0) {
          pick = n;
          break;
        }
      for (int32_t n = kChoices - 1; pick < 0 && n >= 0; --n)
        if (y(n) >= 0) pick = n;
      if (pick >= 0) select(pick);
    }
    const int32_t chosenNow = block.get(kChosen);
    if ((held(kDownInput) && (flags & 1)) || (held(kRightInput) && (flags & 2))) {
      int32_t pick = -1;
      for (int32_t n = std::max(chosenNow + 1, 0); n < kChoices; ++n)
        if (y(n) >= 0) {
          pick = n;
          break;
        }
      for (int32_t n = 0; pick < 0 && n < kChoices; ++n)
        if (y(n) >= 0) pick = n;
      if (pick >= 0) select(pick);
    }
  }
  const int32_t chosen = block.get(kChosen);
  const int32_t target = chosen >= 0 && chosen < kChoices ? block.get(kChoiceTarget0 + chosen) : -1;
  if (a2 != 0) SetVariable(a2, r, static_cast<float>(target >= 0 ? target : block.get(kTextNumber)));
}

}  // namespace

void CmdMessageWindow(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t t = TextNumberOperand(r, a1, a2);
  const std::string* entry = SceneText(t);
  if (!entry) return;
  VarBlock block{r, a3};
  const int32_t sizeField = block.get(kSize);
  const int32_t size = sizeField == 0 ? 24 : sizeField;
  const int32_t s = block.get(kState);
  if (s == kChoosing) {
    Choose(r, block, obj, a2, a4, size);
    return;
  }
  if (s != kTyping && s != kRestart) return;
  int32_t typed, page;
  if (t == block.get(kTextNumber) && s == kTyping) {
    typed = block.get(kTyped);
    page = block.get(kPageStart);
  } else {
    block.set(kState, kTyping);
    typed = page = 0;
    block.set(kTyped, 0);
    block.set(kPageStart, 0);
    block.set(kWait, 0);
  }
  block.set(kTextNumber, t);
  const int32_t waitLeft = block.get(kWait);
  if (waitLeft > 0) {
    block.set(kWait, waitLeft - 1);
    return;
  }

  // A page start or typed length the game wrote outside the text stays
  // inside it.
  const int32_t length = static_cast<int32_t>(std::min<size_t>(entry->size(), INT32_MAX));
  page = std::clamp(page, 0, length);
  typed = std::clamp(typed, page, length);

  Window w{r, block, std::string_view(*entry).substr(static_cast<size_t>(page)), a2};
  w.page = page;
  w.size = size;
  w.charsPerStep = std::max(block.get(kCharsPerStep), 1);
  w.lineGap = block.get(kLineGap);
  w.font = block.get(kFont);
  w.bold = block.get(kBold);
  w.italic = block.get(kItalic);
  w.underline = block.get(kUnderline);
  w.red = block.get(kRed), w.green = block.get(kGreen), w.blue = block.get(kBlue);
  w.large = block.get(kLargeSize);
  if (w.large < 1) w.large = 2 * size;
  w.small = block.get(kSmallSize);
  if (w.small < 1) w.small = std::max(size / 2, 1);
  w.wait = waitLeft;
  w.style = block.get(kStyle);
  int32_t scrollStep = std::max(block.get(kScrollStep), 1);
  scrollStep = static_cast<int32_t>(std::min<int64_t>(scrollStep, int64_t{r.dDrawY2()} - r.cHitY2()));
  w.sizeMode = block.get(kSizeMode);
  w.penX = block.get(kPenX), w.penY = block.get(kPenY);
  const bool background = block.get(kBackground) != 0;
  w.red2 = block.get(kRed2), w.green2 = block.get(kGreen2), w.blue2 = block.get(kBlue2);
  int32_t scrollMode = block.get(kScrollMode);
  if (scrollMode < 0 || scrollMode > 2) scrollMode = 0;
  w.defaultWait = block.get(kDefaultWait);

  // The canvas: in 3D mode 1 the image's work texture, shown through its
  // texture; otherwise the image's second form, shown through its surface
  // form.  Image dBMPID + 1 lies under the text with the background switch.
  const bool in3D = g_engine.usable3D != 0 && g_options.mode3D == 1;
  const int64_t image = r.dBMPID();
  const int32_t shown = in3D ? EnsureImageTexture(image, false) : EnsureImageForm(image, false);
  const int32_t canvas = in3D ? EnsureImageTexture(image, true) : EnsureImageForm(image, true);
  int32_t backShown = 0, backCanvas = 0;
  if (background) {
    backShown = in3D ? EnsureImageTexture(image + 1, false) : EnsureImageForm(image + 1, false);
    if (!in3D) backCanvas = EnsureImageForm(image + 1, true);
  }
  if (shown <= 0 || canvas <= 0 || (!in3D && !SlotSurface(WorkSurface))) return;
  if (in3D) w.workTexture = canvas;
  const platform::Rect whole{0, 0, r.cellWidth(), r.cellHeight()};
  // The canvas is copied three times a call, and cleared at a page start.
  ChargeWork(WorkForPixels(4 * std::max<int64_t>(0, int64_t{r.cellWidth()}) * std::max<int64_t>(0, r.cellHeight())));

  if (typed == page) {
    elDraw::ClearImage(shown);
    elDraw::ClearImage(canvas);
    w.penX = r.cHitX1();
    w.penY = r.cHitY1();
    for (int32_t k = 0; k < 2 * kChoices; ++k) block.set(kChoiceX0 + k, -1);
    for (int32_t k = 0; k < kChoices; ++k) block.set(kChoiceTarget0 + k, -1);
    block.set(kChosen, 0);
    block.set(kChosenX, 0);
    block.set(kChosenY, 0);
  }

  if (int64_t{w.penY} + size + 2 > r.cHitY2() || scrollMode == 2) {
    if (scrollMode == 1) {
      block.set(kTyped, typed);
      block.set(kPageStart, typed);
      block.set(kState, kPageWait);
      return;
    }
    // A step of 0 or less (the scroll limit not below the box) makes no
    // room: the window stays full, nothing moves.
    if (scrollStep > 0) {
      ClipToSurfaceArea();
      elDraw::BlitSlotToSlot(canvas, canvas, r.cHitX1(), r.cHitY1(),
                             platform::Rect{r.cHitX1(), r.cHitY1() + scrollStep, r.cellWidth(), r.cellHeight()});
      if (background && backShown > 0 && in3D) {
        elDraw::BlitSlotToSlot(shown, backShown, 0, 0, whole);
        if (g_options.color32) elDraw::CompositeAlpha32(shown, canvas, r.cellWidth(), r.cellHeight());
        else elDraw::MaskToWhite16(shown, canvas, r.cellWidth(), r.cellHeight());
      } else if (background && backShown > 0) {
        elDraw::BlitSlotToSlot(shown, backShown, 0, 0, whole);
        elDraw::BlitSlotToSlotKeyed(shown, canvas, 0, 0, whole);
      } else {
        elDraw::BlitSlotToSlot(shown, canvas, 0, 0, whole);
      }
      elDraw::SetSceneAreaClip();
      w.penY -= scrollStep;
      for (int32_t n = 0; n < kChoices; ++n) {
        const int32_t cy = block.get(kChoiceX0 + 2 * n + 1);
        if (cy > 0) block.set(kChoiceX0 + 2 * n + 1, cy - scrollStep);
      }
    }
    block.set(kPenX, w.penX);
    block.set(kPenY, w.penY);
    if (scrollMode != 2) return;
    w.penY = std::max(w.penY, r.cHitY1());
    if (int64_t{w.penY} + 2 + size > int64_t{r.dDrawY2()} - size) return;
  }

  // Typing: in 2D on the work surface over a copy of the canvas, in 3D
  // straight into the work texture.
  ClipToSurfaceArea();
  platform::Surface* const savedTarget = g_screen.backBuffer;
  if (!in3D) {
    g_screen.backBuffer = SlotSurface(WorkSurface);
    elDraw::BlitSlotToScreen(canvas, 0, 0, whole);
  }
  size_t i = static_cast<size_t>(typed - page);
  const size_t limit = i + static_cast<size_t>(w.charsPerStep);
  while (i < limit) {
    const uint8_t c = w.at(i);
    if (c == '%') {
      if (Code(w, i) == Step::kEndCall) break;
      continue;
    }
    if (c == 0) {
      block.set(kState, kEnded);
      break;
    }
    if (c == '\r') {
      w.newLine();
      // The line feed is skipped, never the end of the text.
      i += w.at(i + 1) != 0 ? 2 : 1;
      break;
    }
    if (c == '\t') {
      w.penX += w.charSize();
      ++i;
      continue;
    }
    const int32_t cs = w.charSize();
    if (platform::IsCp932LeadByte(c)) {
      if (w.at(i + 1) == 0) {  // a lead byte before the end ends the text
        block.set(kState, kEnded);
        break;
      }
      if (int64_t{w.penX} + cs >= r.cHitX2()) {
        w.newLine();
        break;
      }
      w.penX += DrawCharacter(w, w.text.substr(i, 2), cs);
      i += 2;
    } else {
      if (int64_t{w.penX} + cs / 2 >= r.cHitX2()) {
        w.newLine();
        break;
      }
      w.penX += DrawCharacter(w, w.text.substr(i, 1), cs / 2);
      ++i;
    }
  }

  g_screen.backBuffer = savedTarget;
  // Each character drawn is one text run per pass of its style.
  ChargeWork(static_cast<int64_t>(i - static_cast<size_t>(typed - page)) * 64);
  if (in3D) {
    if (background && backShown > 0) {
      elDraw::BlitSlotToSlot(shown, backShown, 0, 0, whole);
      elDraw::CompositeAlpha32(shown, canvas, r.cellWidth(), r.cellHeight());
    } else {
      elDraw::BlitSlotToSlot(shown, canvas, 0, 0, whole);
    }
  } else {
    elDraw::BlitSlotToSlot(canvas, WorkSurface, 0, 0, whole);
    if (background && backCanvas > 0) elDraw::BlitSlotToSlot(shown, backCanvas, 0, 0, whole);
    elDraw::BlitSlotToSlotKeyed(shown, canvas, r.cHitX1(), r.cHitY1(),
                                platform::Rect{r.cHitX1(), r.cHitY1(), r.cHitX2(), r.cHitY2()});
  }
  if (!w.jumped) block.set(kTyped, int64_t{page} + static_cast<int64_t>(i));
  block.set(kPenX, w.penX);
  block.set(kPenY, w.penY);
  if (w.wait == 0) block.set(kWait, w.defaultWait);
  elDraw::SetSceneAreaClip();
}

}  // namespace hv

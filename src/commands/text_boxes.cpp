// Text boxes (commands 130 and 140): an entry of the scene's text table
// typed a few bytes per call and drawn whole again each call, word-wrapped,
// into the running object's image or onto the back buffer at the object's
// draw position, with page-end and stop codes in the text.  Command 140
// draws a dark shadow one pixel right of and below the text first.  All
// state lives in 17 variables of the object from a base the game chooses.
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
#include "core/running_state.h"
#include "core/runtime_options.h"

namespace hv {
namespace {

enum TextBoxField : int32_t {
  kState = 0, kTyped = 1, kTextNumber = 2, kPageStart = 3, kBytesPerStep = 4, kLinesPerPage = 5, kFont = 6,
  kSize = 7, kBold = 8, kItalic = 9, kUnderline = 10, kRed = 11, kGreen = 12, kBlue = 13, kAngle = 14,
  kAlignment = 15, kMarker = 16,
};
enum State : int32_t { kTyping = 0, kRestart = -1, kPageEnd = 1, kStopped = 2, kEnded = 3 };
constexpr uint32_t kShadowInk = 0x101010;
constexpr char kMarkerChar[2] = {'\x81', '\xA5'};  // ▼

struct Font {
  int32_t number, bold, size, angle, italic, underline;
  void begin() const { BeginTextByFont(number, bold, size, angle, italic, underline); }
};

// Types one step into `shown` (the text from the page start), cutting it
// where this call's text ends.  Updates typed, page and the state fields;
// true when a page end was met.
bool Type(const VarBlock& block, std::string& shown, int32_t& typed, int32_t& page, int32_t bytesPerStep,
          bool marker) {
  auto at = [&](size_t i) { return i < shown.size() ? static_cast<uint8_t>(shown[i]) : 0; };
  size_t pos = static_cast<size_t>(typed - page);
  const size_t limit = pos + static_cast<size_t>(bytesPerStep);
  auto endAtCode = [&](size_t i) {
    if (marker) {
      shown[i] = kMarkerChar[0];
      shown[i + 1] = kMarkerChar[1];
      shown.resize(i + 2);
    } else {
      shown.resize(i);
    }
  };
  auto endOfText = [&](size_t i) {
    block.set(kState, kEnded);
    typed = page + static_cast<int32_t>(i);
    shown.resize(i);
    return false;
  };
  while (pos < limit) {
    const uint8_t c = at(pos);
    if (c == 0) return endOfText(pos);
    if (c == '%' && at(pos + 1) == 'p') {
      page = page + static_cast<int32_t>(pos) + 2;
      typed = page;
      block.set(kPageStart, page);
      block.set(kState, kPageEnd);
      endAtCode(pos);
      return true;
    }
    if (c == '%' && at(pos + 1) == 's') {
      block.set(kState, kStopped);
      typed = page + static_cast<int32_t>(pos) + 2;
      endAtCode(pos);
      return false;
    }
    // Other codes and double-byte characters go whole; a second byte that
    // is the end of the text is not stepped over.
    if ((c == '%' || platform::IsCp932LeadByte(c)) && at(pos + 1) != 0) pos += 2;
    else if (c == '%') pos += 1;
    else if (platform::IsCp932LeadByte(c)) return endOfText(pos);
    else pos += 1;
  }
  shown.resize(std::min(pos, shown.size()));
  typed = page + static_cast<int32_t>(pos);
  return false;
}

// Codes the text box does not know show as spaces: a "%" and its next
// byte, unless that byte is a line feed (or the end); tabs too.
void Blank(std::string& shown) {
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\t') {
      shown[i] = ' ';
    } else if (shown[i] == '%' && i + 1 < shown.size() && shown[i + 1] != '\n') {
      shown[i] = ' ';
      shown[i + 1] = ' ';
      ++i;
    } else if (shown[i] == '%' && i + 1 == shown.size()) {
      shown[i] = ' ';
    }
  }
}

// Drops leading characters until the text fits the page height; the bytes
// dropped.
int32_t Fit(std::string& shown, const Font& font, const platform::Rect& box, int64_t pageHeight) {
  ClipToSurfaceArea();
  font.begin();
  size_t dropped = 0;
  while (dropped < shown.size()) {
    // Each measure lays out what is left.
    ChargeWork(static_cast<int64_t>(shown.size() - dropped));
    if (elDraw::MeasureTextAligned(box.left, box.right, std::string_view(shown).substr(dropped), pageHeight) <= pageHeight)
      break;
    const bool pair = platform::IsCp932LeadByte(static_cast<uint8_t>(shown[dropped])) && dropped + 1 < shown.size();
    dropped += pair ? 2 : 1;
  }
  elDraw::EndTextDraw();
  shown.erase(0, dropped);
  return static_cast<int32_t>(dropped);
}

void DrawPass(const Font& font, uint32_t ink, const platform::Rect& box, int64_t dx, int64_t dy,
              const std::string& shown, int32_t alignment) {
  font.begin();
  elDraw::SetTextInk(ink);
  elDraw::DrawTextAligned(Sat32(box.left + dx), Sat32(box.top + dy), Sat32(box.right + dx), Sat32(box.bottom + dy),
                          shown, alignment);
  elDraw::EndTextDraw();
}

void TextBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, bool shadow) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t t = TextNumberOperand(r, a1, a2);
  const std::string* entry = SceneText(t);
  if (!entry) return;
  const VarBlock block{r, a3};
  int32_t typed = 0, page = 0;
  if (t == block.get(kTextNumber) && block.get(kState) != kRestart) {
    typed = block.get(kTyped);
    page = block.get(kPageStart);
  } else {
    block.set(kState, kTyping);
  }
  const int32_t bytesPerStep = std::max(block.get(kBytesPerStep), 1);
  const int32_t sizeField = block.get(kSize);
  const Font font{block.get(kFont), block.get(kBold), sizeField == 0 ? 24 : sizeField, block.get(kAngle),
                  block.get(kItalic), block.get(kUnderline)};
  const uint32_t ink = (static_cast<uint32_t>(block.get(kBlue)) & 0xFF) << 16 |
                       (static_cast<uint32_t>(block.get(kGreen)) & 0xFF) << 8 |
                       (static_cast<uint32_t>(block.get(kRed)) & 0xFF);
  const int32_t alignment = block.get(kAlignment);
  const bool marker = block.get(kMarker) != 0;
  int32_t lines = block.get(kLinesPerPage);
  if (lines == 0) {
    const int64_t h = int64_t{r.cHitY2()} - r.cHitY1() + 1;
    if (h < font.size) return;
    lines = static_cast<int32_t>(h / font.size);
    block.set(kLinesPerPage, lines);
  }
  const int64_t pageHeight = int64_t{lines} * font.size;

  // Offsets the game wrote outside the text stay inside it.
  const int32_t length = static_cast<int32_t>(std::min(entry->find('\0'), std::min<size_t>(entry->size(), INT32_MAX)));
  page = std::clamp(page, 0, length);
  typed = std::clamp(typed, page, length);
  std::string shown = entry->substr(static_cast<size_t>(page), static_cast<size_t>(length - page));
  const bool pageEnd = Type(block, shown, typed, page, bytesPerStep, marker);
  block.set(kTyped, typed);
  block.set(kTextNumber, t);
  Blank(shown);

  const platform::Rect box{r.cHitX1(), r.cHitY1(), Sat32(int64_t{r.cHitX2()} + 1), Sat32(int64_t{r.cHitY2()} + 1)};
  const int32_t dropped = Fit(shown, font, box, pageHeight);
  elDraw::SetSceneAreaClip();
  if (!pageEnd) block.set(kPageStart, int64_t{page} + dropped);

  const int64_t image = r.dBMPID();
  if (image >= 0) {
    ClipToSurfaceArea();
    const int32_t form = EnsureImageForm(image, false);
    platform::Surface* work = SlotSurface(WorkSurface);
    if (form > 0 && work) {
      const platform::Rect cell{0, 0, r.cellWidth(), r.cellHeight()};
      ChargeWork(WorkForPixels(3 * std::max<int64_t>(0, int64_t{r.cellWidth()}) * std::max<int64_t>(0, r.cellHeight())));
      platform::Surface* const savedTarget = g_screen.backBuffer;
      g_screen.backBuffer = work;
      work->fill(cell, 0);
      if (shadow) DrawPass(font, kShadowInk, box, 1, 1, shown, alignment);
      DrawPass(font, ink, box, 0, 0, shown, alignment);
      g_screen.backBuffer = savedTarget;
      elDraw::BlitSlotToSlot(form, WorkSurface, 0, 0, cell);
      const int32_t texture = SceneTextureSlot(image);
      if (g_options.mode3D == 1 && texture > 0) {
        elDraw::ClearImage(texture);
        if (g_options.color32) elDraw::ForceOpaque32(texture, form, r.cellWidth(), r.cellHeight());
        else elDraw::ToAlphaFormat16(texture, form, r.cellWidth(), r.cellHeight());
      }
    }
    elDraw::SetSceneAreaClip();
  } else {
    const int64_t ox = int64_t{r.layerScreenX()} + TruncToInt(r.dXdwpos()) + g_running.viewOffsetX;
    const int64_t oy = int64_t{r.layerScreenY()} + TruncToInt(r.dYdwpos()) + g_running.viewOffsetY;
    if (shadow) DrawPass(font, kShadowInk, box, ox + 1, oy + 1, shown, alignment);
    DrawPass(font, ink, box, ox, oy, shown, alignment);
  }
}

}  // namespace

void CmdTextBox(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { TextBox(obj, a1, a2, a3, false); }
void CmdTextBoxShadow(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { TextBox(obj, a1, a2, a3, true); }

}  // namespace hv

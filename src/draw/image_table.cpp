#include "draw/image_table.h"

#include <cstring>
#include <string>

#include "draw/color_keys.h"
#include "draw/screen.h"
#include "core/system.h"

namespace hv {

ImageSlot ImageTable[kImageSlots];
int32_t ImageBitmapWidth[kImageSlots] = {};
int32_t ImageBitmapHeight[kImageSlots] = {};

int32_t g_loadColorKey = 0;
TextureSizeRules g_textureSizeRules;
bool g_textureFormatChosen = false;

// Empties a slot: no surface, no name, key 0, size 0, restore kind 2.
void ResetImageSlot(ImageSlot& s) {
  s.surface.reset();
  std::memset(s.name, 0, sizeof s.name);
  s.restoreKind = kLoadVideoMemory;
  s.colorKey = 0;
  s.width = s.height = 0;
}

// The first slot from 4 whose name is empty; 0 when all are taken.
int32_t FirstFreeImageSlot() {
  for (int32_t i = kFirstLoadableSlot; i < kImageSlots; ++i)
    if (ImageTable[i].name[0] == 0) return i;
  return 0;
}

void SetImageSlotName(ImageSlot& s, std::string_view name) {
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, name.data(), std::min(name.size(), kMaxImageName));
}

namespace elDraw {

int32_t CreateObject(int32_t height, int32_t width, int32_t kind) {
  const int32_t slot = FirstFreeImageSlot();
  if (!slot) return elSystem::ShowError("オブジェクト数が多過ぎます", "elDraw::CreateObject");
  ImageSlot& s = ImageTable[slot];
  SetImageSlotName(s, "*");
  s.restoreKind = kLoadVideoMemory;
  // Made in the screen's format whatever the kind; textures keep their size
  // rules.
  auto surface = CreateImageSurface(width, height, g_screen.format, kind == kLoadTexture);
  if (!surface) {
    ResetImageSlot(s);
    return elSystem::ShowError("スプライトを作成できません", "elDraw::CreateObject");
  }
  s.width = static_cast<uint16_t>(surface->width());
  s.height = static_cast<uint16_t>(surface->height());
  s.surface = std::move(surface);
  SetSurfaceColorKey(s.surface.get(), g_loadColorKey);
  s.colorKey = g_loadColorKey;
  return slot;
}

void ReleaseObject(int32_t slot) {
  if (slot < kFirstLoadableSlot || slot >= kImageSlots || !ImageTable[slot].surface) return;
  ResetImageSlot(ImageTable[slot]);
}

}  // namespace elDraw
}  // namespace hv

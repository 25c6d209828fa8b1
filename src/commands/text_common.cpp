/*
 * Turns the font and image numbers of the running scene into something drawable. A number picks an
 * entry in the scene's resource lists, that entry gives a record index into the scene table, and
 * the record's value is the face or file name. Image slots are stored back in those lists, so a
 * later call returns the stored slot without loading again.
 */
#include "commands/text_common.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "draw/clip.h"
#include "draw/gdi_text.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "gamedata/scene_file.h"
#include "engine/scene_resources.h"
#include "core/runtime_options.h"

namespace hv {

int32_t TextNumberOperand(ObjectRecord& r, int32_t a1, int32_t a2) {
  return a2 != 0 ? TruncToInt(GetVariable(a2, r)) : a1;
}

void BeginTextByFont(int32_t font, int32_t bold, int32_t height, int32_t angle, int32_t italic, int32_t underline) {
  const auto& fonts = g_sceneResources.fonts;
  const uint8_t it = static_cast<uint8_t>(italic), ul = static_cast<uint8_t>(underline);
  // A font number inside the list whose record index is out of range still takes this branch, with
  // an empty face name.
  if (font >= 0 && font < static_cast<int32_t>(fonts.size())) {
    const int32_t rec = fonts[static_cast<size_t>(font)];
    std::string_view face;
    if (rec >= 0 && rec < static_cast<int32_t>(g_sceneTable.size())) {
      const SceneRecord& sr = g_sceneTable[static_cast<size_t>(rec)];
      // The value is a fixed-size array that may be full with no terminator, so its length is
      // bounded.
      face = std::string_view(sr.value, strnlen(sr.value, sizeof sr.value));
    }
    elDraw::BeginTextByFaceName(bold, height, angle, face, it, ul);
  } else {
    elDraw::BeginTextByFontNumber(font, bold, height, angle, it, ul);
  }
}

int32_t EnsureImageForm(int64_t image, bool secondForm) {
  SceneResources& r = g_sceneResources;
  if (image < 0 || image >= r.imageCount) return 0;
  // Second forms follow the first forms: with 10 images, the second form of image 3 is entry 13,
  // while its file still comes from texture entry 3.
  const size_t at = static_cast<size_t>(image + (secondForm ? r.imageCount : 0));
  if (at >= r.images.size()) return 0;
  if (r.images[at] > 0) return r.images[at];
  // The image's file is the value of the scene record that named it.
  const size_t ti = static_cast<size_t>(image);
  if (ti >= r.textures.size()) return 0;
  const int32_t rec = r.textures[ti].record;
  if (rec < 0 || rec >= static_cast<int32_t>(g_sceneTable.size())) return 0;
  const SceneRecord& sr = g_sceneTable[static_cast<size_t>(rec)];
  // A result of 0 or less does not count as loaded, so the next call tries again.
  r.images[at] = elDraw::LoadObject(std::string_view(sr.value, strnlen(sr.value, sizeof sr.value)), kLoadSystemMemory);
  return r.images[at];
}

int32_t EnsureImageTexture(int64_t image, bool work) {
  SceneResources& r = g_sceneResources;
  if (image < 0 || image >= r.imageCount) return 0;
  const size_t at = static_cast<size_t>(image + (work ? r.imageCount : 0));
  const size_t ti = static_cast<size_t>(image);
  if (at >= r.textures.size()) return 0;
  if (r.textures[at].slot > 0) return r.textures[at].slot;
  const int32_t rec = r.textures[ti].record;
  if (rec < 0 || rec >= static_cast<int32_t>(g_sceneTable.size())) return 0;
  const SceneRecord& sr = g_sceneTable[static_cast<size_t>(rec)];
  r.textures[at].slot = elDraw::LoadObject(std::string_view(sr.value, strnlen(sr.value, sizeof sr.value)), kLoadTexture);
  // A work entry takes over the record of the image's own entry.
  r.textures[at].record = rec;
  return r.textures[at].slot;
}

void ClipToSurfaceArea() {
  ClipRect = platform::Rect{0, 0, std::min(g_options.gameWidth, g_screen.surfaceWidth),
                            std::min(g_options.gameHeight, g_screen.surfaceHeight)};
}

}  // namespace hv

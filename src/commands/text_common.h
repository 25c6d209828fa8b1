// What the message window and the text boxes share: their blocks of the
// running object's variables, the font by scene font number, the forms of
// a scene image loaded on first use, and the clip of the surface area.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/operands.h"

namespace hv {

// Field k of a block of consecutive variables from base B of a record.
struct VarBlock {
  ObjectRecord& rec;
  int64_t base;
  int32_t get(int32_t k) const { return TruncToInt(GetVariable(base + k, rec)); }
  void set(int32_t k, int64_t v) const { SetVariable(base + k, rec, static_cast<float>(v)); }
};

// The text number of a text command: a1, or variable a2 when a2 is not 0.
int32_t TextNumberOperand(ObjectRecord& r, int32_t a1, int32_t a2);

// Opens the text run for font number `font`: the face of the scene's font
// record of that number, else the built-in font of that number.
void BeginTextByFont(int32_t font, int32_t bold, int32_t height, int32_t angle, int32_t italic, int32_t underline);

// The slot of a form of scene image `image`, loaded now (system memory)
// from the image's file when the scene has not loaded it; 0 when there is
// no such image or it cannot be loaded.
int32_t EnsureImageForm(int64_t image, bool secondForm);
// The slot of a texture of scene image `image`: its own texture, or with
// work the work texture (texture entry image count + image), loaded now as
// a texture from the image's file when not loaded yet; 0 when there is no
// such image or it cannot be loaded.
int32_t EnsureImageTexture(int64_t image, bool work);

// ClipRect := (0, 0, the smaller of game and surface width, the smaller of
// game and surface height).
void ClipToSurfaceArea();

}  // namespace hv

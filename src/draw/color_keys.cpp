/*
 * Gives surfaces a source colour key and turns a key colour into texture alpha. For images, a
 * slot's colour goes through KeySlot to MatchColorKey, which finds the native pixel to set on the
 * surface, while the image table keeps the colour itself. Textures take two steps that share
 * g_textureKeyPixel: SetTextureKeyColor has to run first, then ColorKeyToAlpha compares pixels
 * with it. CopyAlphaMask needs no key and takes alpha from a second image. ApplyColorKeyMode
 * drives both paths for a whole scene.
 */
#include "draw/color_keys.h"

#include <bit>

#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "engine/variables.h"

namespace hv {

uint32_t g_textureKeyPixel = 0;

namespace {

// An empty surface yields 0, as it has no pixel to read. Any depth other than 4 bytes is read as
// 16 bits.
uint32_t TopLeftPixel(const platform::Surface& s) {
  if (s.width() <= 0 || s.height() <= 0) return 0;
  return s.bytesPerPixel() == 4 ? s.row<uint32_t>(0)[0] : s.row<uint16_t>(0)[0];
}

// The colour a screen pixel reads back as (channels widened by shifting,
// low bits zero), as COLORREF.
uint32_t PixelToColor(const platform::Surface& s, uint32_t pixel) {
  const PixelFormatInfo pf = MakePixelFormatInfo(s.format());
  // The set bits of max give the channel width, so max must be the mask already shifted down. A
  // 5-bit 16 becomes 16 << 3 = 128, a 10-bit 512 becomes 512 >> 2 = 128.
  auto channel = [&](uint32_t max, uint16_t shift) {
    const int bits = std::popcount(max);
    const uint32_t v = (pixel >> shift) & max;
    return bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
  };
  return channel(pf.maxR, pf.shiftR) | channel(pf.maxG, pf.shiftG) << 8 | channel(pf.maxB, pf.shiftB) << 16;
}

template <typename P>
void KeyToAlpha(platform::Surface& s, uint32_t alphaMask, uint32_t key) {
  const P a = static_cast<P>(alphaMask);
  const P k = static_cast<P>(key);
  for (int y = 0; y < s.height(); ++y) {
    P* row = s.row<P>(y);
    for (int x = 0; x < s.width(); ++x) {
      // Old alpha is cleared before the comparison, so a pass with another key can make pixels
      // opaque again that an earlier pass made transparent.
      const P p = static_cast<P>(row[x] & ~a);
      row[x] = p != k ? static_cast<P>(p | a) : p;
    }
  }
}

// A slot without a surface keeps its old table entry, so table and surface change together or not
// at all.
void KeySlot(int32_t slot, int32_t colour) {
  platform::Surface* s = SlotSurface(slot);
  if (!s) return;
  ImageTable[slot].colorKey = colour;
  elDraw::SetSurfaceColorKey(s, colour);
}

}  // namespace

namespace elDraw {

// The 64-bit result keeps the failure value -1 apart from the 32-bit pixel 0xFFFFFFFF.
int64_t MatchColorKey(int32_t colour, const platform::Surface* s) {
  if (!s) return -1;
  // The loaders convert colours with ColorToPixel, so the key of a colour is
  // exactly the pixel an image of that colour holds on this surface.
  if (colour == -1) return TopLeftPixel(*s);
  return ColorToPixel(MakePixelFormatInfo(s->format()), static_cast<uint32_t>(colour) & 0x00FFFFFFu);
}

void SetSurfaceColorKey(platform::Surface* s, int32_t colour) {
  if (!s) return;
  s->setColorKey(static_cast<uint32_t>(MatchColorKey(colour, s)));
}

void SetColorKeyTopLeft(int32_t slot) { KeySlot(slot, -1); }

void SetColorKeyRgb(int32_t slot, int32_t colour) { KeySlot(slot, colour); }

// Channels are truncated, not rounded: 0.5 with a maximum of 31 gives 15. The key is packed for
// the texture format in force now, so it must be set again if that format changes before
// ColorKeyToAlpha runs.
void SetTextureKeyColor(float r, float g, float b) {
  const TextureFormatInfo& t = TextureFormat();
  auto part = [](float c, uint32_t max, uint16_t shift) {
    return static_cast<uint32_t>(TruncToInt(c * static_cast<float>(max))) << shift;
  };
  g_textureKeyPixel = part(r, t.redMax, t.redShift) | part(g, t.greenMax, t.greenShift) | part(b, t.blueMax, t.blueShift);
}

int ColorKeyToAlpha(int32_t textureSlot) {
  platform::Surface* s = SlotSurface(textureSlot);
  if (!s) return 0;
  const TextureFormatInfo& t = TextureFormat();
  if (s->bytesPerPixel() == 2)
    KeyToAlpha<uint16_t>(*s, t.alphaMask, g_textureKeyPixel);
  else
    KeyToAlpha<uint32_t>(*s, t.alphaMask, g_textureKeyPixel);
  return 1;
}

int CopyAlphaMask(int32_t textureSlot, int32_t maskSlot) {
  platform::Surface* tex = SlotSurface(textureSlot);
  const platform::Surface* mask = SlotSurface(maskSlot);
  if (!tex || !mask || tex->width() != mask->width() || tex->height() != mask->height()) return 0;
  const TextureFormatInfo& t = TextureFormat();
  const uint32_t a = t.alphaMask;
  for (int y = 0; y < tex->height(); ++y) {
    for (int x = 0; x < tex->width(); ++x) {
      // The mask pixel is read raw and tested with the texture's blue mask, so both surfaces need
      // blue in the same bits.
      const uint32_t m = mask->getPixel(x, y);
      const uint32_t p = tex->getPixel(x, y) & ~a;
      if (tex->bytesPerPixel() == 2)
        tex->setPixel(x, y, (m & 0xFFFF & t.blueMask) ? p | a : p);
      else
        tex->setPixel(x, y, ((m & t.blueMask) << t.alphaShift) | p);
    }
  }
  return 1;
}

void ApplyColorKeyMode(int32_t mode, uint8_t r, uint8_t g, uint8_t b, std::span<const int32_t> images,
                       std::span<const SceneTexture> textures, int32_t workSlot) {
  // The top byte stays zero, so this can never equal -1, which would select the top-left pixel
  // instead.
  const int32_t colour = static_cast<int32_t>(r | g << 8 | b << 16);
  auto eachImage = [&](auto fn) {
    for (int32_t slot : images)
      if (slot > 0) fn(slot);
  };
  // Index i counts skipped textures too, which keeps each texture paired with its image.
  auto eachKeyedTexture = [&](auto fn) {
    for (size_t i = 0; i < textures.size(); ++i)
      if (textures[i].slot > 0 && textures[i].keepsAlpha == 0) fn(i, textures[i].slot);
  };
  switch (mode) {
    case 0:
      eachImage([](int32_t slot) { SetColorKeyRgb(slot, 0); });
      if (workSlot > 0) SetColorKeyRgb(workSlot, 0);
      eachKeyedTexture([](size_t, int32_t slot) {
        SetTextureKeyColor(0, 0, 0);
        ColorKeyToAlpha(slot);
      });
      break;
    case 1:
      eachImage([](int32_t slot) { SetColorKeyTopLeft(slot); });
      // The work surface takes the given colour even in this mode, not its own top-left pixel.
      if (workSlot > 0) SetColorKeyRgb(workSlot, colour);
      // Each texture takes the top-left colour of its image's first form,
      // black when that form was not loaded.
      eachKeyedTexture([&](size_t i, int32_t slot) {
        uint32_t c = 0;
        // The texture list may be longer than the image list; the textures beyond it keep black.
        if (i < images.size()) {
          if (const platform::Surface* form = SlotSurface(images[i]); form && images[i] > 0)
            c = PixelToColor(*form, TopLeftPixel(*form));
        }
        SetTextureKeyColor(static_cast<float>((c & 0xFF) / 255.0), static_cast<float>(((c >> 8) & 0xFF) / 255.0),
                           static_cast<float>(((c >> 16) & 0xFF) / 255.0));
        ColorKeyToAlpha(slot);
      });
      break;
    case 2:
      eachImage([&](int32_t slot) { SetColorKeyRgb(slot, colour); });
      if (workSlot > 0) SetColorKeyRgb(workSlot, colour);
      eachKeyedTexture([&](size_t, int32_t slot) {
        SetTextureKeyColor(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0));
        ColorKeyToAlpha(slot);
      });
      break;
    default: break;
  }
}

}  // namespace elDraw
}  // namespace hv

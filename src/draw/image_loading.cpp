// The image loaders: LoadObject's search (BMP file, "H"-marked BMP, built-in
// bitmap, PNG), reloading into a slot, textures with their alpha, and the
// copy of a decoded bitmap into a surface of the screen or texture format.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "draw/builtin_bitmaps.h"
#include "draw/color_keys.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "draw/texture_format.h"
#include "platform/byte_reader.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "core/system.h"

namespace hv {

void ResetImageSlot(ImageSlot& s);
int32_t FirstFreeImageSlot();
void SetImageSlotName(ImageSlot& s, std::string_view name);

namespace {

// The name up to its first zero byte.
std::string_view Trimmed(std::string_view name) {
  const size_t z = name.find('\0');
  return z == std::string_view::npos ? name : name.substr(0, z);
}

// The executable's directory + name.  A leading separator does not make
// the name absolute: it still names a file under the game's directory.
std::string ImagePath(std::string_view name) {
  while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  return platform::ResolveDataPath(elSystem::GetExeDirectory(), name);
}

int32_t RoundUpToPowerOfTwo(int32_t v) {
  int32_t p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

platform::PixelFormat SurfaceFormatOf(const TextureFormatInfo& t) {
  if (t.bitCount == 16) return t.greenMask == 0x03E0 ? platform::PixelFormat::RGB555 : platform::PixelFormat::RGB565;
  return platform::PixelFormat::XRGB8888;
}

// What a search stage found.
struct Found {
  Dib bmp;
  bool fromBmpFile = false;
};

// Result of loading one image into a fresh surface (steps 3-6 of the
// search), without touching any slot.
struct Loaded {
  std::unique_ptr<platform::Surface> surface;
  int32_t bitmapWidth = 0, bitmapHeight = 0;
  bool has32BitAlpha = false;
};

bool DecodeBmpFileBytes(const std::vector<uint8_t>& bytes, Dib& d) {
  if (DecodeBmp(bytes, d)) return true;
  return !bytes.empty() && bytes[0] == 'H' && DecodeMarkedBmp(std::span<const uint8_t>(bytes).subspan(1), d);
}

bool DecodePngFileBytes(const std::vector<uint8_t>& bytes, Dib& d) {
  std::span<const uint8_t> s(bytes);
  if (!s.empty() && s[0] == 'H') s = s.subspan(1);
  return DecodePng(s, d);
}

std::unique_ptr<platform::Surface> SurfaceFromBitmap(const Dib& d, int32_t kind) {
  auto surface = elDraw::CreateImageSurface(d.width, d.height, elDraw::SurfaceFormatForKind(kind), kind == kLoadTexture);
  if (surface) elDraw::CopyBitmapToSurface(d, *surface);
  return surface;
}

// The search of LoadObject and SwapObject; the first stage that gives a
// surface wins.  A BMP file whose surface cannot be made lets the search go
// on with the built-in bitmaps and PNG.
bool LoadImage(std::string_view name, int32_t kind, Loaded& out) {
  std::vector<uint8_t> bytes;
  const bool haveFile = ReadWholeFile(ImagePath(name), bytes);
  Dib d;
  if (haveFile && DecodeBmpFileBytes(bytes, d)) {
    out.surface = SurfaceFromBitmap(d, kind);
    if (out.surface) {
      out.bitmapWidth = d.width;
      out.bitmapHeight = d.height;
      return true;
    }
  }
  if (FindBuiltinBitmap(name, d) || (haveFile && DecodePngFileBytes(bytes, d))) {
    out.bitmapWidth = d.width;
    out.bitmapHeight = d.height;
    out.has32BitAlpha = d.bitCount == 32;
    out.surface = SurfaceFromBitmap(d, kind);
    return out.surface != nullptr;
  }
  return false;
}

// Puts a loaded image into slot: surface, size, bitmap size and the load
// colour key.
void InstallLoaded(int32_t slot, Loaded& l) {
  ImageSlot& s = ImageTable[slot];
  s.surface = std::move(l.surface);
  s.width = static_cast<uint16_t>(s.surface->width());
  s.height = static_cast<uint16_t>(s.surface->height());
  ImageBitmapWidth[slot] = l.bitmapWidth;
  ImageBitmapHeight[slot] = l.bitmapHeight;
  elDraw::SetSurfaceColorKey(s.surface.get(), g_loadColorKey);
  s.colorKey = g_loadColorKey;
}

// "BMPファイルを読み込めません。:" + name + ":code:%0X".  No stage reports a
// platform error code here, so the code shown is 0.
void ReportLoadFailure(std::string_view name, const char* where) {
  char code[32];
  std::snprintf(code, sizeof code, ":code:%0X", 0u);
  const std::string text = std::string("BMPファイルを読み込めません。:") + platform::Cp932ToUtf8(name) + code;
  elSystem::ShowError(text.c_str(), where);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename P>
void CopyConverted(const Dib& bmp, platform::Surface& s) {
  const PixelFormatInfo pf = MakePixelFormatInfo(s.format());
  const bool wide = sizeof(P) == 4;
  auto convert = [&](uint32_t xrgb) -> P {
    if (wide) return static_cast<P>(xrgb);  // XRGB8888: the layout of the bitmap's own words
    return static_cast<P>(ColorToPixel(pf, ((xrgb >> 16) & 0xFF) | (xrgb & 0xFF00) | ((xrgb & 0xFF) << 16)));
  };
  const int dw = s.width(), dh = s.height();
  const bool sameSize = dw == bmp.width && dh == bmp.height;
  // Palette entries converted once.
  std::vector<P> pal;
  if (bmp.indexed) {
    pal.resize(bmp.palette.size());
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = convert(bmp.palette[i]);
  }
  for (int y = 0; y < dh; ++y) {
    const int sy = sameSize ? y : static_cast<int>(static_cast<int64_t>(y) * bmp.height / dh);
    P* dst = s.row<P>(y);
    const size_t rowStart = static_cast<size_t>(sy) * static_cast<size_t>(bmp.width);
    for (int x = 0; x < dw; ++x) {
      const int sx = sameSize ? x : static_cast<int>(static_cast<int64_t>(x) * bmp.width / dw);
      const size_t i = rowStart + static_cast<size_t>(sx);
      if (bmp.indexed) {
        dst[x] = pal[bmp.pixels[i]];
      } else {
        const uint8_t* p = &bmp.pixels[i * 4];
        dst[x] = convert(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
      }
    }
  }
}

}  // namespace

namespace elDraw {

const TextureFormatInfo& TextureFormat() {
  static const TextureFormatInfo argb8888 = MakeTextureFormatInfo(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
  const TextureFormatInfo& t = g_textureFormat;
  const bool usable = t.index >= 0 && (t.bitCount == 16 || t.bitCount == 32) && t.redMask && t.greenMask && t.blueMask;
  return usable ? t : argb8888;
}

platform::PixelFormat SurfaceFormatForKind(int32_t kind) {
  return (kind == kLoadTexture && g_textureFormatChosen) ? SurfaceFormatOf(TextureFormat()) : g_screen.format;
}

std::unique_ptr<platform::Surface> CreateImageSurface(int32_t width, int32_t height, platform::PixelFormat format,
                                                      bool textureRules) {
  if (textureRules) {
    const TextureSizeRules& r = g_textureSizeRules;
    if (r.powerOfTwo) {
      width = RoundUpToPowerOfTwo(width);
      height = RoundUpToPowerOfTwo(height);
    }
    width = std::min(std::max(width, r.minWidth), r.maxWidth);
    height = std::min(std::max(height, r.minHeight), r.maxHeight);
    if (r.square) width = height = std::max(width, height);
  }
  if (!ImageSizeAllowed(width, height)) return nullptr;
  return std::make_unique<platform::Surface>(width, height, format);
}

void CopyBitmapToSurface(const Dib& bmp, platform::Surface& s) {
  if (bmp.width <= 0 || bmp.height <= 0 || s.width() <= 0 || s.height() <= 0) return;
  if (s.bytesPerPixel() == 4)
    CopyConverted<uint32_t>(bmp, s);
  else
    CopyConverted<uint16_t>(bmp, s);
}

std::unique_ptr<platform::Surface> LoadBitmapSurface(const std::string& path, int32_t& width, int32_t& height,
                                                     int32_t kind) {
  std::vector<uint8_t> bytes;
  Dib d;
  if (!ReadWholeFile(path, bytes) || !DecodeBmpFileBytes(bytes, d)) return nullptr;
  auto surface = SurfaceFromBitmap(d, kind);
  if (surface) {
    width = d.width;
    height = d.height;
  }
  return surface;
}

bool LoadPngAsDib(const std::string& path, Dib& out) {
  std::vector<uint8_t> bytes;
  out = Dib{};
  return ReadWholeFile(path, bytes) && DecodePngFileBytes(bytes, out);
}

int32_t LoadObject(std::string_view name, int32_t kind, int32_t* flag32) {
  if (flag32) *flag32 = 0;
  name = Trimmed(name);
  if (name.size() > kMaxImageName) {
    const std::string text = std::string("ファイル名またはリソース名が長すぎます。:") + platform::Cp932ToUtf8(name);
    return elSystem::ShowError(text.c_str(), "elDraw::LoadObject");
  }
  const int32_t slot = FirstFreeImageSlot();
  if (!slot) return elSystem::ShowError("オブジェクト数が多過ぎます", "elDraw::LoadObject");
  ImageSlot& s = ImageTable[slot];
  SetImageSlotName(s, name);
  s.restoreKind = kLoadVideoMemory;
  Loaded l;
  if (name.empty() || !LoadImage(name, kind, l)) {
    ResetImageSlot(s);
    ReportLoadFailure(name, "elDraw::LoadObject");
    return 0;
  }
  InstallLoaded(slot, l);
  if (flag32 && l.has32BitAlpha) *flag32 = 1;
  return slot;
}

int32_t SwapObject(std::string_view name, int32_t slot, int32_t kind) {
  name = Trimmed(name);
  if (name.size() > kMaxImageName) return elSystem::ShowError("ファイル名またはリソース名が長すぎます", "elDraw::SwapObject");
  if (slot < kFirstLoadableSlot || slot >= kImageSlots) return 0;
  // The new image is read first, so that a failed reload leaves the slot,
  // its name and its surface as they were instead of freeing a slot the
  // scene still refers to.
  Loaded l;
  if (name.empty() || !LoadImage(name, kind, l)) {
    ReportLoadFailure(name, "elDraw::SwapObject");
    return 0;
  }
  ImageSlot& s = ImageTable[slot];
  SetImageSlotName(s, name);
  s.restoreKind = kLoadVideoMemory;
  InstallLoaded(slot, l);
  return 1;
}

int32_t LoadTextureWithAlphaMask(std::string_view name, int32_t* ownAlpha) {
  g_textureFormatChosen = true;
  int32_t own = 0;
  name = Trimmed(name);
  // The mask is looked for where LoadObject will read it from.
  const std::string maskName = std::string(name) + "a.png";
  int32_t mask = 0;
  if (FileExists(ImagePath(maskName))) mask = LoadObject(maskName, kLoadSystemMemory, nullptr);
  int32_t flag32 = 0;
  const int32_t texture = LoadObject(name, kLoadTexture, &flag32);
  // A failed texture or mask is slot 0, the internal surface: neither is
  // ever given an alpha pass or released.
  if (texture) {
    if (flag32 == 1 && TextureFormat().bitCount == 32) {
      own = 1;
    } else if (mask) {
      CopyAlphaMask(texture, mask);
      own = 1;
    } else {
      ColorKeyToAlpha(texture);
      own = 0;
    }
  }
  if (mask) ReleaseObject(mask);
  if (ownAlpha) *ownAlpha = own;
  return texture;
}

}  // namespace elDraw
}  // namespace hv

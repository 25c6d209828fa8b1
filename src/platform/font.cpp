/*
 * Turns font descriptions into metrics and glyph images, keeping both once made. OpenFont finds a
 * font by its description or builds one: the CP932 face name is resolved to a file through the
 * alias table and fontconfig, and FreeType opens and sizes that file. GlyphOf then renders
 * characters on demand into the font's own caches and borrows from the standard Gothic face what
 * the font lacks. All this state sits in file-level variables without a lock, so calls must not
 * overlap. Fonts and glyphs handed out stay valid until ClearFontCache.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/cp932.h"

namespace hv::platform {

// Owns its FreeType face and releases it when destroyed. spec holds the description with the
// height already normalised to 1..1024. fallback is not owned: it points at another entry of
// g_fonts, and both go together when the cache is cleared.
class Font {
 public:
  FontSpec spec;
  FontMetrics metrics;
  FT_Face face = nullptr;
  bool box = false;
  bool fixedPitch = false;  // full width = height, half width = height / 2
  bool bold = false;
  Font* fallback = nullptr;  // the standard Gothic face at the same description
  // Two caches, because the same character has different levels, and can have different placement,
  // in grey and in mono rendering.
  std::unordered_map<char32_t, Glyph> grey, mono;
  ~Font() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// Faces games name, and the installed families that stand in for them, in
// order of preference.  The IPA faces come first; VL Gothic and Noto Sans
// CJK are further fall-backs.
struct FaceAlias {
  const char* name;
  // A list ended by nullptr and tried from the front; ResolveFace relies on the terminator to
  // stop.
  const char* const* families;
  bool fixedPitch;
};
constexpr const char* kMincho[] = {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "VL Gothic", "IPAGothic", nullptr};
constexpr const char* kGothic[] = {"IPAGothic", "IPAexGothic", "VL Gothic", "Noto Sans CJK JP", nullptr};
constexpr const char* kPMincho[] = {"IPAPMincho", "IPAexMincho", "Noto Serif CJK JP", "VL PGothic", "IPAPGothic", nullptr};
constexpr const char* kPGothic[] = {"IPAPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP", nullptr};
// ResolveFace uses the entry at index 4 as the default for unknown names, so inserting or moving
// rows above it changes which face that is.
constexpr FaceAlias kFaceAliases[] = {
    {"標準明朝", kMincho, true},         {"ＭＳ 明朝", kMincho, true},       {"ＭＳ明朝", kMincho, true},
    {"MS Mincho", kMincho, true},        {"標準ゴシック", kGothic, true},     {"ＭＳ ゴシック", kGothic, true},
    {"ＭＳゴシック", kGothic, true},     {"MS Gothic", kGothic, true},        {"ＭＳ Ｐ明朝", kPMincho, false},
    {"MS PMincho", kPMincho, false},     {"ＭＳ Ｐゴシック", kPGothic, false}, {"MS PGothic", kPGothic, false},
    {"MS UI Gothic", kPGothic, false},   {"メイリオ", kPGothic, false},       {"Meiryo", kPGothic, false},
    {"Meiryo UI", kPGothic, false},
};
// Installed families drawn fixed pitch: em = cell height.
constexpr const char* kFixedFamilies[] = {"IPAGothic", "IPAMincho", "VL Gothic", "IPAexGothic", "IPAexMincho"};

// Heights from game data are limited so that a glyph image stays small.
constexpr int32_t kMaxFontHeight = 1024;

bool g_boxFonts = false;
std::string g_fileForTests;
FT_Library g_ft = nullptr;
// Keyed by SpecKey. The fonts sit behind unique_ptr, so a Font* stays valid while the map grows.
std::map<std::string, std::unique_ptr<Font>> g_fonts;
FontSpec g_lastSpec;  // the last description opened, and its font
Font* g_lastFont = nullptr;
bool g_lastBox = false;
// Failed lookups are kept as well, and ClearFontCache does not empty this map: a family looked up
// before it was installed stays unknown until the program restarts.
std::unordered_map<std::string, std::string> g_familyFiles;  // family -> file ("" none)

// Ignores case for ASCII letters only. Bytes of multi-byte UTF-8 characters lie outside A-Z and
// must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// fontconfig, set up once; its own tables are released at exit.
bool FontconfigReady() {
  // A static local runs its initialiser once, so a failed FcInit is remembered too and not tried
  // again.
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);
    return true;
  }();
  return ready;
}

// The file of an installed family whose name (any of its spellings)
// matches exactly, "" when fontconfig has none.
std::string FamilyFile(const std::string& family) {
  if (auto it = g_familyFiles.find(family); it != g_familyFiles.end()) return it->second;
  std::string file;
  if (FontconfigReady()) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    // fontconfig answers with the nearest font even when the family is not installed, so a match
    // proves nothing until its names are compared below.
    if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
      bool same = false;
      FcChar8* name = nullptr;
      for (int k = 0; FcPatternGetString(m, FC_FAMILY, k, &name) == FcResultMatch; ++k)
        if (SameName(reinterpret_cast<const char*>(name), family)) same = true;
      FcChar8* path = nullptr;
      // The path string belongs to m and has to be copied before m is destroyed.
      if (same && FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
  }
  g_familyFiles[family] = file;
  return file;
}

bool IsFixedFamily(std::string_view family) {
  for (const char* f : kFixedFamilies)
    if (SameName(family, f)) return true;
  return false;
}

// The file and pitch of a face name: a face of the alias table by its
// stand-ins, else an installed family of that name, else the standard
// Gothic face's stand-ins.
std::string ResolveFace(std::string_view faceCp932, bool& fixedPitch) {
  fixedPitch = false;
  // A test file overrides every name, known or not, and counts as fixed pitch.
  if (!g_fileForTests.empty()) {
    fixedPitch = true;
    return g_fileForTests;
  }
  const std::string utf8 = Cp932ToUtf8(faceCp932);
  auto byAlias = [&](const FaceAlias& a) -> std::string {
    for (const char* const* f = a.families; *f; ++f) {
      std::string file = FamilyFile(*f);
      if (!file.empty()) {
        // Both the face asked for and the family found must be fixed pitch. MS Gothic served by
        // IPAGothic is fixed; served by Noto Sans CJK JP it is not, and gets proportional metrics.
        fixedPitch = a.fixedPitch && IsFixedFamily(*f);
        return file;
      }
    }
    return {};
  };
  for (const FaceAlias& a : kFaceAliases)
    if (utf8 == a.name) return byAlias(a);
  if (!utf8.empty()) {
    std::string file = FamilyFile(utf8);
    if (!file.empty()) {
      fixedPitch = IsFixedFamily(utf8);
      return file;
    }
  }
  return byAlias(kFaceAliases[4]);  // 標準ゴシック
}

// Rounds 26.6 fixed point, 64 units to a pixel, to the nearest pixel: 96 is 1.5 pixels and gives
// (96 + 32) >> 6 = 2.
int32_t RoundPx(FT_Pos v26_6) { return static_cast<int32_t>((v26_6 + 32) >> 6); }

// Weight enters only as bold or not, so 400 and 500 share one font. The height enters as asked
// for, so -16 and 16 make two entries although they look alike.
std::string SpecKey(const FontSpec& s, bool box) {
  return s.face + '\x01' + std::to_string(s.height) + ',' + std::to_string(s.weight >= 600) + ',' +
         std::to_string(s.italic) + ',' + std::to_string(s.escapement) + (box ? ",box" : "");
}

// Builds a font without entering it in the cache; nullptr when no file is found or FreeType cannot
// open it. The height is normalised first, because every metric derives from it.
std::unique_ptr<Font> MakeFont(const FontSpec& spec) {
  auto font = std::make_unique<Font>();
  font->spec = spec;
  // A negative height asks for the em height, as large; 0 the default.
  if (font->spec.height < 0) font->spec.height = font->spec.height == INT32_MIN ? kMaxFontHeight : -font->spec.height;
  if (font->spec.height == 0) font->spec.height = 12;
  if (font->spec.height > kMaxFontHeight) font->spec.height = kMaxFontHeight;
  const int32_t h = font->spec.height;
  font->bold = spec.weight >= 600;
  FontMetrics& m = font->metrics;
  m.height = h;
  if (g_boxFonts) {
    font->box = true;
    font->fixedPitch = true;
    // A height of 16 gives descent 2 and ascent 14.
    m.descent = h / 8;
    m.ascent = h - m.descent;
    m.underlineOffset = 1;
    return font;
  }
  bool fixed = false;
  const std::string file = ResolveFace(spec.face, fixed);
  if (file.empty()) return nullptr;
  // FreeType is started by the first font that needs it and then kept, even across ClearFontCache.
  if (!g_ft && FT_Init_FreeType(&g_ft) != 0) return nullptr;
  if (FT_New_Face(g_ft, file.c_str(), 0, &font->face) != 0) {
    font->face = nullptr;
    return nullptr;
  }
  FT_Face f = font->face;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  font->fixedPitch = fixed;
  // Cell height = the requested height: the em for the fixed-pitch faces,
  // ascender + descender otherwise.
  FT_Size_RequestRec req{};
  req.type = fixed ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
  // FreeType takes sizes in 1/64 pixel. The width stays 0 in the request, which means the same
  // scale as the height.
  req.height = static_cast<FT_Long>(h) * 64;
  FT_Request_Size(f, &req);
  const double units = f->ascender - f->descender;
  // Pixels per font unit. A fixed-pitch face with 2048 units per em and ascender 1802, at height
  // 16, has scale 1/128 and ascent 14.
  const double scale = fixed ? static_cast<double>(h) / f->units_per_EM : (units > 0 ? h / units : 0.0);
  m.ascent = static_cast<int32_t>(std::lround(f->ascender * scale));
  if (m.ascent > h) m.ascent = h;
  if (m.ascent < 0) m.ascent = 0;
  // Taken as the remainder instead of being rounded by itself, so ascent + descent is exactly the
  // cell height.
  m.descent = h - m.ascent;
  // FreeType measures the underline upwards from the baseline, hence the minus. The limit of 1
  // keeps the line off the baseline row.
  m.underlineOffset = static_cast<int32_t>(std::lround(-f->underline_position * scale));
  if (m.underlineOffset < 1) m.underlineOffset = 1;
  m.underlineThickness = static_cast<int32_t>(std::lround(f->underline_thickness * scale));
  if (m.underlineThickness < 1) m.underlineThickness = 1;
  // Italic as a shear, escapement as a rotation of the whole glyph.
  const double angle = spec.escapement / 10.0 * 3.14159265358979323846 / 180.0;
  const double c = std::cos(angle), s = std::sin(angle), shear = spec.italic ? 0.25 : 0.0;
  if (spec.italic || spec.escapement != 0) {
    FT_Matrix mx;
    // The shear is applied first, then the rotation, in 16.16 fixed point. Italic without
    // escapement gives xx = 65536, xy = 16384, yx = 0, yy = 65536: each row moves right by a
    // quarter of its height above the baseline.
    mx.xx = static_cast<FT_Fixed>(std::lround(c * 65536.0));
    mx.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536.0));
    mx.yx = static_cast<FT_Fixed>(std::lround(s * 65536.0));
    mx.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536.0));
    // The transform stays on the face and applies to every glyph loaded later, its advance
    // included, so rotated text also moves along its slanted line.
    FT_Set_Transform(f, &mx, nullptr);
  }
  return font;
}

// Makes a glyph without any font file. At height 16, the letter A gets advance 8 and width 7, a
// kanji advance 16 and width 15.
void BoxGlyph(const Font& font, char32_t c, Glyph& g) {
  const int32_t h = font.metrics.height;
  const bool half = c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F);
  g.advanceX = half ? h / 2 : h;
  // The lower limit matters at height 1, where the half-width advance is 0.
  g.width = std::max(g.advanceX - 1, 1);  // a column free between neighbours
  g.height = h;
  g.originX = 0;
  g.originY = font.metrics.ascent;
  // Spaces and control characters show nothing; the white square (□) is
  // half covered everywhere, for tests of the grey mixing.
  const bool blank = c <= 0x20 || c == 0x3000;
  g.levels.assign(static_cast<size_t>(g.width) * g.height, blank ? 0 : c == 0x25A1 ? 32 : 64);
}

// Renders c with FreeType; false when the face has no such character.
bool RenderGlyph(Font& font, char32_t c, bool grey, Glyph& g) {
  FT_Face f = font.face;
  const FT_UInt index = FT_Get_Char_Index(f, c);
  // Index 0 is the face's missing-character glyph; returning false here makes GlyphOf try the
  // fallback face.
  if (index == 0) return false;
  const FT_Int32 load = grey ? FT_LOAD_DEFAULT : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
  // Embedded bitmaps are refused because the transform and the emboldening work on outlines.
  if (FT_Load_Glyph(f, index, load | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = f->glyph;
  // Widens the outline by 64 units, one pixel, and only sideways. The advance grows by the same
  // pixel at the end.
  if (font.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
  if (FT_Render_Glyph(slot, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = static_cast<int32_t>(bm.width);
  g.height = static_cast<int32_t>(bm.rows);
  g.originX = slot->bitmap_left;
  g.originY = slot->bitmap_top;
  g.levels.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int32_t y = 0; y < g.height; ++y) {
    // Rows are stepped by pitch, not by width, since FreeType may pad them.
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int32_t x = 0; x < g.width; ++x) {
      uint8_t v;
      // Mono bitmaps pack eight pixels to a byte, the leftmost in the highest bit: x = 10 is bit 5
      // of byte 1. Grey bytes are scaled to 0-64 below: 255 gives 64 and 128 gives 32.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 64 : 0;
      else v = static_cast<uint8_t>((row[x] * 64 + 127) / 255);
      g.levels[static_cast<size_t>(y) * g.width + x] = v;
    }
  }
  g.advanceX = RoundPx(slot->advance.x);
  // FreeType's y axis points up, the glyph's down.
  g.advanceY = -RoundPx(slot->advance.y);
  if (font.fixedPitch && !font.spec.italic && font.spec.escapement == 0) {
    // Fixed pitch: full width is the cell height, half width half of it.
    const bool full = slot->linearHoriAdvance * 4 > (static_cast<FT_Fixed>(f->size->metrics.x_ppem) << 16) * 3;
    // A glyph is full width when its unrounded advance exceeds three quarters of the em. At 16
    // pixels per em an advance of 16 is full and gets the cell height, while 8 is half and gets
    // half of it.
    g.advanceX = full ? font.metrics.height : font.metrics.height / 2;
  }
  if (font.bold) g.advanceX += 1;
  return true;
}

}  // namespace

// Returns a pointer the cache owns. A failure is not stored, so the same description is tried
// afresh next time.
Font* OpenFont(const FontSpec& spec) {
  // Text is drawn a run per character: the last font asked for comes first.
  FontSpec& lastSpec = g_lastSpec;
  Font*& last = g_lastFont;
  bool& lastBox = g_lastBox;
  // The numbers are compared before the face string, which costs more. The box flag is part of the
  // test because it changes what a description opens as.
  if (last && lastBox == g_boxFonts && spec.height == lastSpec.height && spec.weight == lastSpec.weight &&
      spec.italic == lastSpec.italic && spec.escapement == lastSpec.escapement && spec.face == lastSpec.face)
    return last;
  last = nullptr;
  const std::string key = SpecKey(spec, g_boxFonts);
  Font* p = nullptr;
  if (auto it = g_fonts.find(key); it != g_fonts.end()) {
    p = it->second.get();
  } else {
    std::unique_ptr<Font> font = MakeFont(spec);
    if (!font) return nullptr;
    p = font.get();
    g_fonts[key] = std::move(font);
  }
  lastSpec = spec;
  lastBox = g_boxFonts;
  last = p;
  return p;
}

const FontMetrics& MetricsOf(const Font& font) { return font.metrics; }

// Caches the outcome whatever it is, so a character no face has is searched for once and then
// stays an empty glyph.
const Glyph& GlyphOf(Font& font, char32_t c, bool grey) {
  auto& cache = grey ? font.grey : font.mono;
  if (auto it = cache.find(c); it != cache.end()) return it->second;
  Glyph g;
  if (font.box) {
    BoxGlyph(font, c, g);
  } else if (!RenderGlyph(font, c, grey, g)) {
    g = Glyph{};
    // The standard Gothic face supplies what this face lacks.
    FontSpec fs = font.spec;
    fs.face = "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E";  // 標準ゴシック
    if (!font.fallback) {
      Font* other = OpenFont(fs);
      // Without these checks a font could become its own fallback and the call below would never
      // end. The standard Gothic face gets itself back from OpenFont, so its search stops there; a
      // face of the same family would lack the same characters.
      if (other && other != &font && other->face && font.face &&
          std::strcmp(other->face->family_name ? other->face->family_name : "",
                      font.face->family_name ? font.face->family_name : "") != 0)
        font.fallback = other;
    }
    if (font.fallback) {
      // A copy, so the fallback font's own cache keeps its image.
      Glyph fromFallback = GlyphOf(*font.fallback, c, grey);
      g = std::move(fromFallback);
    }
  }
  // References to unordered_map elements survive later insertions, so returning one is sound even
  // as the cache grows.
  return cache.emplace(c, std::move(g)).first->second;
}

std::vector<InstalledFamily> InstalledFamilies() {
  std::vector<InstalledFamily> out;
  if (!FontconfigReady()) return out;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_LANG, nullptr);
  // The empty pattern matches every installed font; os limits what is returned to family names and
  // languages.
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcLangSet* ja = FcLangSetCreate();
  FcLangSetAdd(ja, reinterpret_cast<const FcChar8*>("ja"));
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcLangSet* langs = nullptr;
      const bool japanese = FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) == FcResultMatch &&
                            FcLangSetContains(langs, ja);
      FcChar8* name = nullptr;
      // A font can carry its family name in several languages, and each spelling becomes its own
      // entry.
      for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k) {
        std::string n = reinterpret_cast<const char*>(name);
        bool seen = false;
        // The first font seen with a name decides its japanese flag; later fonts of that family do
        // not change it.
        for (const InstalledFamily& f : out) seen = seen || f.name == n;
        if (!seen) out.push_back({n, japanese});
      }
    }
    FcFontSetDestroy(set);
  }
  FcLangSetDestroy(ja);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return out;
}

std::vector<std::string> FaceAliasNames() {
  std::vector<std::string> out;
  for (const FaceAlias& a : kFaceAliases) out.emplace_back(a.name);
  return out;
}

std::string ResolveFaceFile(std::string_view faceCp932) {
  bool fixed = false;
  return ResolveFace(faceCp932, fixed);
}

void UseBoxFontsForTests(bool on) {
  g_boxFonts = on;
  ClearFontCache();
}

void UseFontFileForTests(const std::string& path) {
  g_fileForTests = path;
  // The test file is not part of SpecKey, so without this fonts opened from the previous file
  // would still be found.
  ClearFontCache();
}

void ClearFontCache() {
  // Every Font* and Glyph reference handed out dies here. The remembered last font points into
  // this map and is reset with it, or OpenFont could return a dead one.
  g_fonts.clear();
  g_lastFont = nullptr;
}

}  // namespace hv::platform

// The demo game's pictures, painted in code: backgrounds, sprites and the
// glyph sheets its text and counters are drawn from.  Every sprite is drawn
// on black, the colour key of the demo's scenes, and keeps its own pixels
// clear of black (also after the 16-bit screen's conversion), so that only
// the background around it is transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::demo {

// Pixels 0x00RRGGBB, rows top-down.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> px;

  Image() = default;
  Image(int32_t w, int32_t h) : width(w), height(h), px(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
  uint32_t& at(int32_t x, int32_t y) { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  uint32_t at(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// The 8 x 8 glyph of character c (32 to 127) as 64 flags, row by row, taken
// from the player's own built-in sheet so that the demo's lettering matches
// its loading line.  All clear for a character the sheet lacks.
std::vector<bool> Glyph(unsigned char c);

// A night sky with a moon and stars (scene 1) and a sunset over a grid
// floor (scene 2), each 640 x 480.
Image NightSky();
Image SunsetGrid();

Image Star();          // 32 x 32 five-pointed star
Image Pinwheel();      // 64 x 64, four coloured blades inside its circle
Image Gem();           // 64 x 64 faceted diamond
Image Glow(uint32_t rgb, int32_t size);  // soft round light for the additive kinds
Image Orb();           // 96 x 96 shaded sphere
Image Crystal();       // 32 x 48 hexagonal crystal
Image Ship();          // 48 x 32 ship, nose up
Image Flame();         // 16 x 24 engine flame, pointing down
Image Card();          // 48 x 48 framed tile without any black pixel
Image Flare();         // 96 x 96 sun with rays

// A glyph sheet of the codes 32 to 127, 16 cells a row, each glyph scaled by
// scale, coloured from top to bottom and outlined.
Image TextSheet(int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline);
// A digit sheet: cells 0 to 9 the digits, cell 10 the minus sign, in one row.
Image DigitSheet(int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline);
// One line of text in the same lettering, as a single image.
Image Banner(const std::string& text, int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline);

// Writes the image as a 24-bit bitmap (.bmp) or an RGB PNG (.png), chosen by
// the name's ending; false when it cannot be written.
bool WriteImage(const std::string& path, const Image& image);

}  // namespace hv::demo

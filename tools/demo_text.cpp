#include "demo_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "gamedata/text_file.h"
#include "platform/cp932.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr uint32_t kScene = 5;
constexpr int32_t kGameWidth = 640, kGameHeight = 480;

// Commands and variables this scene uses beyond the shared ones.
namespace tcmd {
enum : int32_t {
  onFirstRun = 1,
  ifEqual = 40,
  textBoxShadow = 140,
  setMessageFont = 131,
  setMessageColor = 132,
  messageWindow = 167,
  setMessageFields4_5_22 = 168,
  setMessageFields14_15_17 = 169,
  setMessageFields18_29_60 = 170,
  setMessageFields23To25 = 171,
  getMessageFields27To28 = 174,
};
}  // namespace tcmd
constexpr int32_t kMouseLeftClick = 70;
constexpr int32_t kKeySpace = 0x20, kKeyReturn = 0x0D;

// Programs, by record index.
enum ProgramId : int32_t { kControllerProgram, kWindowProgram, kPointerProgram, kBoxProgram, kProgramCount };

// Texts of scene5.txt.
enum TextId : int32_t { kQuestion, kStyles, kPace, kBoxText };

// Where things are on the screen.
constexpr int32_t kWindowX = 100, kWindowY = 300, kWindowW = 440, kWindowH = 150;
constexpr int32_t kBoxX = 150, kBoxY = 70, kBoxW = 340, kBoxH = 120;

// The message window's block: i0..i60 of its object; l0 holds its text.
constexpr int32_t kBlock = var::i(0);

// The message window: set up on the first run, then one call a frame.  A
// choice is confirmed with Space, Enter or a click, and its answer typed;
// a page end, a stop and the end of a text each wait 90 frames, after
// which the window goes on (the end of a text asks the question again).
std::vector<EventCommand> WindowProgram() {
  using namespace var;
  const int32_t state = kBlock;
  ProgramBuilder p;
  p.Row(tcmd::onFirstRun, 0, p.To("run"));
  p.Row(tcmd::setMessageFields4_5_22, kBlock, 1, 6, 1);   // a character per step, line gap 6, the panel under it
  p.Row(tcmd::setMessageFont, kBlock, 1, 20, 0);          // 標準ゴシック, 20 pixels
  p.Row(tcmd::setMessageColor, kBlock, 255, 255, 255);
  p.Row(tcmd::setMessageFields23To25, kBlock, 24, 40, 110);  // outline colour
  p.Row(tcmd::setMessageFields14_15_17, kBlock, 26, 14, 2);  // large 26, small 14, outlined style
  p.Row(tcmd::setMessageFields18_29_60, kBlock, 2, 0, 2);    // scroll 2 a call, scroll when full, wait 2
  p.Mark("run");
  p.Row(tcmd::messageWindow, kQuestion, l0, kBlock, 1 | 2 | 4);
  p.Row(cmd::ifNotEqual, state, 0, 400, p.To("waiting"));
  p.Row(cmd::ifKeyPressed, kKeySpace, p.To("confirm"));
  p.Row(cmd::ifKeyPressed, kKeyReturn, p.To("confirm"));
  p.Row(cmd::ifNotEqual, kMouseLeftClick, 0, 100, p.To("end"));
  p.Mark("confirm");
  p.Row(cmd::setRaw, state, -1);  // starts the text the choice wrote into l0
  p.Row(cmd::end);
  p.Mark("waiting");
  p.Row(tcmd::ifEqual, state, 0, 0, p.To("end"));  // typing
  p.Row(cmd::add, b(0), 0, 100);
  p.Row(cmd::ifLess, b(0), 0, 9000, p.To("end"));
  p.Row(cmd::setRaw, b(0), 0);
  p.Row(tcmd::ifEqual, state, 0, 300, p.To("again"));
  p.Row(cmd::setRaw, state, 0);  // the next page, or on after the stop
  p.Row(cmd::end);
  p.Mark("again");
  p.Row(cmd::setRaw, l0, kQuestion);
  p.Row(cmd::setRaw, state, -1);
  p.Row(cmd::end);
  return p.Build("message window");
}

// The pointer beside the chosen answer while the window is choosing, off
// the screen otherwise.
std::vector<EventCommand> PointerProgram(int32_t window) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::getVarOfObject, b(0), window, kBlock);
  p.Row(tcmd::ifEqual, b(0), 0, 400, p.To("show"));
  p.Row(cmd::setRaw, cXnpos, -100);
  p.Row(cmd::end);
  p.Mark("show");
  p.Row(tcmd::getMessageFields27To28, f(0), f(1), window, kBlock);
  p.Row(cmd::add, f(0), 0, (kWindowX + 4) * 100, cXnpos);
  p.Row(cmd::add, f(1), 0, (kWindowY + 4) * 100, cYnpos);
  p.Row(cmd::end);
  return p.Build("pointer");
}

// The text box: two bytes a frame with its shadow; at a page end, a stop
// or the end it rests 120 frames (the box keeps its picture), then goes
// on, or starts over after the end.
std::vector<EventCommand> BoxProgram() {
  using namespace var;
  const int32_t state = i(0);
  ProgramBuilder p;
  p.Row(tcmd::onFirstRun, 0, p.To("run"));
  p.Row(cmd::setRaw, i(4), 2);   // bytes per step
  p.Row(cmd::setRaw, i(6), 1);   // 標準ゴシック
  p.Row(cmd::setRaw, i(7), 16);  // size
  p.Row(cmd::setRaw, i(11), 255);
  p.Row(cmd::setRaw, i(12), 236);
  p.Row(cmd::setRaw, i(13), 190);
  p.Row(cmd::setRaw, i(16), 1);  // the marker where a page stops
  p.Mark("run");
  p.Row(tcmd::ifEqual, state, 0, 0, p.To("type"));
  p.Row(cmd::add, b(0), 0, 100);
  p.Row(cmd::ifLess, b(0), 0, 12000, p.To("end"));
  p.Row(cmd::setRaw, b(0), 0);
  p.Row(tcmd::ifEqual, state, 0, 300, p.To("restart"));
  p.Row(cmd::setRaw, state, 0);
  p.Row(cmd::end);
  p.Mark("restart");
  p.Row(cmd::setRaw, state, -1);
  p.Mark("type");
  p.Row(tcmd::textBoxShadow, kBoxText, 0, i(0));
  p.Row(cmd::end);
  return p.Build("text box");
}

// A panel: a vertical gradient inside a two-pixel light frame, no black.
Image Panel(int32_t w, int32_t h, uint32_t top, uint32_t bottom, uint32_t frame) {
  Image img(w, h);
  auto mix = [](uint32_t a, uint32_t b, int32_t t, int32_t n) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF), cb = static_cast<int32_t>((b >> shift) & 0xFF);
      out |= static_cast<uint32_t>(ca + (cb - ca) * t / n) << shift;
    }
    return out;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      img.at(x, y) = edge ? frame : mix(top, bottom, y, h);
    }
  return img;
}

// A small pointer, pointing right.
Image Pointer() {
  Image img(12, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x)
      if (x <= (y < 6 ? y : 11 - y) * 2) img.at(x, y) = x == 0 || x == (y < 6 ? y : 11 - y) * 2 ? 0xFFFFFF : 0xFFC040;
  return img;
}

std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

std::vector<std::string> Texts() {
  return {
      // The question: two pages, the second ending in the choice.
      Sjis("ようこそ。ここは%cyメッセージウィンドウ%cwの場面です。\r\n文字が一つずつ打たれ、%cg色%cw、%fB太字%fN、"
           "%fl大きさ%fmも変わります。%p"
           "どちらを見ますか？（↑↓で選び、スペースで決定）\r\n"
           "%0:1　　色と書体\r\n%1:2　　速さと止まり%?"),
      Sjis("%crあか%cw、%cgみどり%cw、%cbあお%cw、%cyきいろ%cw、%cpむらさき%cw。\r\n"
           "%fB太字%fN、%fI斜体%fN、%fL下線%fN、%fl大きな字%fm、%fs小さな字%fm。\r\n"
           "ウィンドウが一杯になると、行が上へ流れます。\r\nこれで終わりです。"),
      Sjis("%T6ゆっくり、ゆっくり……%T1すばやく打つこともできます。\r\nここで一度止まります。%s"
           "……そして続きます。\r\n%T2おしまい。"),
      Sjis("The text box wraps its words at spaces and before Japanese characters: "
           "日本語の文も、箱の幅に合わせて自動で折り返されます。%p"
           "Each page ends at a page code, and the marker shows where it stopped. "
           "ページの終わりで一休みして、次のページへ進みます。%p"
           "最後のページです。しばらくすると、最初から打ち直します。"),
  };
}

}  // namespace

bool WriteTextScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                    int32_t quitAfterFrames, int32_t nextScene) {
  // Images in the order of their records: the window's canvas must be
  // followed by the panel laid under its text.
  const char* const images[] = {"night.png", "text_title.bmp", "msg_canvas.bmp", "msg_panel.bmp",
                                "box_panel.bmp", "box_canvas.bmp", "pointer.bmp"};
  enum : int32_t { kBackground, kTitle, kCanvas, kPanel, kBoxPanel, kBoxCanvas, kPointer };
  const Image title = Banner("MESSAGE WINDOW AND TEXT BOX", 2, 0xFFF0A0, 0xFF8C1E, 0x501808);
  const bool art = WriteImage(dir + images[kTitle], title) &&
                   WriteImage(dir + images[kCanvas], Image(kWindowW, kWindowH)) &&
                   WriteImage(dir + images[kPanel], Panel(kWindowW, kWindowH, 0x203070, 0x101838, 0xA0C0FF)) &&
                   WriteImage(dir + images[kBoxPanel], Panel(kBoxW, kBoxH, 0x402818, 0x201008, 0xFFD090)) &&
                   WriteImage(dir + images[kBoxCanvas], Image(kBoxW, kBoxH)) &&
                   WriteImage(dir + images[kPointer], Pointer());
  if (!art) return false;

  std::vector<ObjectRecord> records(kProgramCount);
  // This scene stays for twice the scene length.
  records[kControllerProgram] =
      test::Program(SceneClockProgram(2 * sceneFrames, quitAfterFrames, nextScene, "text controller"));
  records[kWindowProgram] = test::Program(WindowProgram());
  records[kBoxProgram] = test::Program(BoxProgram());
  std::vector<ObjectRecord> objects;
  objects.push_back(Runner(kControllerProgram));
  objects.push_back(Sprite(kBackground, 1, kGameWidth, kGameHeight, 0, 0));
  objects.push_back(Sprite(kTitle, 0, title.width, title.height, (kGameWidth - title.width) / 2, 24));
  objects.push_back(Sprite(kBoxPanel, 1, kBoxW, kBoxH, kBoxX, kBoxY));
  ObjectRecord box = Sprite(kBoxCanvas, 0, kBoxW, kBoxH, kBoxX, kBoxY);
  box.set_moveMode(3);
  box.set_program(kBoxProgram);
  box.set_cHitX1(8);
  box.set_cHitY1(8);
  box.set_cHitX2(kBoxW - 9);
  box.set_cHitY2(kBoxH - 9);
  objects.push_back(box);
  ObjectRecord window = Sprite(kCanvas, 0, kWindowW, kWindowH, kWindowX, kWindowY);
  window.set_moveMode(3);
  window.set_program(kWindowProgram);
  window.set_cHitX1(14);
  window.set_cHitY1(10);
  window.set_cHitX2(kWindowW - 14);
  window.set_cHitY2(kWindowH - 8);
  window.set_l(0, kQuestion);
  const int32_t windowIndex = kProgramCount + static_cast<int32_t>(objects.size());
  objects.push_back(window);
  ObjectRecord pointer = Sprite(kPointer, 0, 12, 12, -100, 0);
  pointer.set_moveMode(3);
  pointer.set_program(kPointerProgram);
  objects.push_back(pointer);
  records[kPointerProgram] = test::Program(PointerProgram(windowIndex));
  records.insert(records.end(), objects.begin(), objects.end());
  test::EventFile file = test::MakeEventFile(std::move(records));
  file.trailer = EventDataTrailer{0, 0, kGameWidth, kGameHeight, 0};
  if (!test::WriteEventFile(dir + "scene5.evt", file)) return false;

  const std::vector<uint8_t> text = MakeTextFile(Texts(), true);
  FILE* f = std::fopen((dir + "scene5.txt").c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) return false;

  for (const char* name : images) entries.push_back({kScene, 100, name});
  entries.push_back({kScene, 700, "scene5.txt"});
  entries.push_back({kScene, 600, "scene5.evt"});
  return true;
}

}  // namespace hv::demo

/*
 * Gathers keyboard, mouse and joystick input once per frame into one fixed queue and hands it out
 * event by event. PollInput empties the queue and refills it device by device, and NextInputEvent
 * then steps through it, leaving its result in g_inputEvent. The code stored with an entry tells
 * both its device and whether it is a button or a movement. Polling gathers nothing until Init has
 * succeeded, or while input is inactive. The same state also tracks the region the cursor is
 * confined to.
 */
#include "core/input_queue.h"

#include "core/int_math.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "core/input_state.h"
#include "core/runtime_options.h"
#include "core/system.h"

namespace hv {

InputQueue g_inputQueue{};
InputEvent g_inputEvent{};
uint16_t g_inputDeviceMask = 0;
bool g_systemKeyFlag = false;

namespace {

struct InputSystem {
  bool ready = false;  // Init succeeded and ShutdownInput has not run
  int joystickCount = 0;
  bool active = true;
  int lastActive = 1;  // the value of the previous SetInputActive call
  bool clipped = false;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  elSystem::ActivationHook activationHook = nullptr;
};

// Built on first use, so an activation hook can be set before Init.
InputSystem& Input() {
  static InputSystem s;
  return s;
}

// One buffered read; a device that is not acquired is acquired and read
// once more.  A device that still cannot be read gives nothing this frame.
int ReadDevice(platform::InputDevice device, int slot, platform::InputDatum* out, int max) {
  int n = platform::ReadDeviceData(device, slot, out, max);
  // A negative count means the read failed, while 0 means there was nothing to read and causes no
  // new acquire.
  if (n < 0 && platform::AcquireDevice(device, slot)) n = platform::ReadDeviceData(device, slot, out, max);
  return n < 0 ? 0 : n;
}

// Appends up to the queue's free room from one device, rewriting each code
// by rewrite(offset); returns the index of the first entry appended.
template <typename Rewrite>
int AppendFrom(platform::InputDevice device, int slot, Rewrite rewrite) {
  InputQueue& q = g_inputQueue;
  // Reading no more than the free room keeps the writes below inside the queue.
  const int room = kInputQueueSize - q.count;
  if (room <= 0) return 0;
  platform::InputDatum data[kInputQueueSize];
  const int n = ReadDevice(device, slot, data, room);
  for (int i = 0; i < n; ++i) {
    InputQueueEntry& e = q.entries[q.count + i];
    e.code = rewrite(data[i].offset);
    e.data = data[i].data;
    e.timeStamp = data[i].timeStamp;
    e.sequence = data[i].sequence;
  }
  const int first = q.count;
  q.count += n;
  return first;
}

// Keys are below 256, mouse buttons 256 to 511, joystick buttons 512 to 4095, mouse movement 4096
// to 8191 and joystick movement from 8192 up. The rewrites in PollInput must keep to these ranges.
uint8_t KindOf(uint32_t code) {
  if (code < 256) return kEventKeyboard;
  if (code < 512 || (code >= 4096 && code < 8192)) return kEventMouse;
  return kEventJoystick;
}

void AcquireAll(bool acquire) {
  using platform::InputDevice;
  const InputSystem& s = Input();
  auto apply = [acquire](InputDevice d, int slot) {
    if (acquire) platform::AcquireDevice(d, slot);
    else platform::UnacquireDevice(d, slot);
  };
  if (g_inputDeviceMask & kDeviceKeyboard) apply(InputDevice::Keyboard, 0);
  // Either mouse bit is enough, and the one device is acquired once even when both are set.
  if (g_inputDeviceMask & (kDeviceMousePositions | kDeviceMouse)) apply(InputDevice::Mouse, 0);
  if (g_inputDeviceMask & kDeviceJoysticks)
    for (int j = 0; j < s.joystickCount; ++j) apply(InputDevice::Joystick, j);
}

}  // namespace

namespace elSystem {

int Init() {
  InputSystem& s = Input();
  if (!platform::OpenInputDevices()) return ShowError("DirectInputが使用できません", "elSystem::Init");
  s.ready = true;
  s.joystickCount = platform::OpenJoysticks(kMaxJoysticks);
  g_inputDeviceMask = s.joystickCount > 0 ? (kDeviceKeyboard | kDeviceMousePositions | kDeviceJoysticks)
                                          : (kDeviceKeyboard | kDeviceMousePositions);
  g_inputQueue.count = 0;
  // The position is moved on before an entry is read, so -1 makes entry 0 the first.
  g_inputQueue.readPos = -1;
  g_inputQueue.emptyMarker = false;
  g_systemKeyFlag = true;
  if (g_options.fullScreen) ClipCursorToScreen();
  return 1;
}

void PollInput() {
  using platform::InputDevice;
  InputQueue& q = g_inputQueue;
  const InputSystem& s = Input();
  q.count = 0;
  q.readPos = -1;
  if (!s.active || !s.ready) {
    // The time is stamped even when nothing is read, and the queue stays empty.
    q.frameStart = platform::NowMs();
    return;
  }
  if (g_inputDeviceMask & kDeviceKeyboard) AppendFrom(InputDevice::Keyboard, 0, [](uint32_t off) { return off; });
  if (g_inputDeviceMask & (kDeviceMousePositions | kDeviceMouse))
    AppendFrom(InputDevice::Mouse, 0, [](uint32_t off) {
      // Buttons must end up below 4096, because NextInputEvent reduces such codes to 0 or 1 and
      // passes the data of higher ones through whole.
      return off >= platform::kMouseOffsetButton0 && off < platform::kMouseOffsetButton0 + 4 ? 256 + off : 4096 + off;
    });
  if (g_inputDeviceMask & kDeviceJoysticks) {
    platform::PollJoysticks();
    // The test for free room matters: with a full queue AppendFrom returns 0, and the loop below
    // would then mark the entries from 0 on as this joystick's.
    for (int j = 0; j < s.joystickCount && q.count < kInputQueueSize; ++j) {
      const int first = AppendFrom(InputDevice::Joystick, j, [](uint32_t off) {
        return off >= platform::kJoyOffsetButton0 && off < platform::kJoyOffsetButton0 + 32 ? 512 + off : 8192 + off;
      });
      // Joysticks are numbered from 1, as device 0 stands for the keyboard and mouse.
      for (int i = first; i < q.count; ++i) q.joystick[i] = static_cast<uint8_t>(j + 1);
    }
  }
  // Taken after the reads, since event ages are counted back from this moment.
  q.frameStart = platform::NowMs();
}

int NextInputEvent() {
  InputQueue& q = g_inputQueue;
  InputEvent& ev = g_inputEvent;
  if (q.emptyMarker) {
    q.emptyMarker = false;
    return 0;
  }
  // An empty queue still gives one event of kind none, so a loop over the events runs once; the
  // marker makes the following call return 0.
  if (q.count <= 0) {
    q.emptyMarker = true;
    ev = InputEvent{kEventNone, 0, kCodeNone, 0, 0.0f};
    return 1;
  }
  // The position stops at count, so further calls after the last event keep returning 0.
  if (q.readPos < q.count) ++q.readPos;
  if (q.readPos >= q.count) return 0;
  const InputQueueEntry& e = q.entries[q.readPos];
  ev.kind = KindOf(e.code);
  ev.device = ev.kind == kEventJoystick ? q.joystick[q.readPos] : 0;
  ev.code = static_cast<uint16_t>(e.code);
  // Bit 7 of the data means pressed: 0x80 gives 1 and 0x00 gives 0.
  ev.value = e.code < 4096 ? ((e.data & 0x80u) ? 1 : 0) : static_cast<int32_t>(e.data);
  // Milliseconds become seconds: a frame start of 5016 and a stamp of 5000 give 0.016.
  ev.age = static_cast<float>(static_cast<double>(q.frameStart - e.timeStamp) / 1000.0);
  return 1;
}

void SetInputActive(int active) {
  InputSystem& s = Input();
  s.active = active != 0;
  // The raw values are compared, so going from 1 to 2 also runs the hook. It runs before the
  // devices are acquired or released, and even when Init has not succeeded, but InputActive
  // already gives the new state.
  if (active != s.lastActive) {
    if (s.activationHook) s.activationHook();
    s.lastActive = active;
  }
  if (!s.ready) return;
  AcquireAll(s.active);
  // Devices report nothing while the application is away, so a key or button
  // held when it left would never be seen going up: the game sees it released.
  if (!s.active) {
    ReleaseHeldInput();
    platform::ResetVirtualKeys();
  }
}

bool InputActive() { return Input().active; }

int JoystickCount() { return Input().joystickCount; }

void ClipCursorToScreen() {
  InputSystem& s = Input();
  if (g_options.fullScreen) {
    platform::ConfineCursorToWindow();
    s.clipLeft = 0;
    s.clipTop = 0;
    s.clipRight = g_options.gameWidth;
    s.clipBottom = g_options.gameHeight;
    s.clipped = true;
    return;
  }
  // The client area, which a scaled window makes larger (or smaller) than
  // the game size.
  int l = 0, t = 0, r = 0, b = 0;
  // Without a client rectangle, the game size placed at the origin is used.
  if (!platform::GameWindowClientRect(l, t, r, b)) {
    r = g_options.gameWidth;
    b = g_options.gameHeight;
  }
  ClipCursorToRect(l, t, r, b);
}

void ClipCursorToRect(int left, int top, int right, int bottom) {
  InputSystem& s = Input();
  platform::ConfineCursorToScreenRect(left, top, right, bottom);
  s.clipLeft = left;
  s.clipTop = top;
  s.clipRight = right;
  s.clipBottom = bottom;
  s.clipped = true;
}

void UnclipCursor() {
  platform::ReleaseCursor();
  Input().clipped = false;
}

bool CursorClipped() { return Input().clipped; }

void ShutdownInput() {
  InputSystem& s = Input();
  platform::CloseInputDevices();
  // With ready cleared, PollInput and SetInputActive leave the closed devices alone, although the
  // device mask keeps its bits.
  s.ready = false;
  s.joystickCount = 0;
  g_inputQueue.count = 0;
  g_inputQueue.readPos = -1;
  UnclipCursor();
}

void ResetJoysticks() { platform::PollJoysticks(); }

void SetActivationHook(ActivationHook hook) { Input().activationHook = hook; }

}  // namespace elSystem


void SetVarMouseClip(float value) {
  // The value is cut to an integer first, so 0.5 frees the cursor while 1 or -1 confines it.
  if (TruncToInt(value) != 0) elSystem::ClipCursorToScreen();
  else elSystem::UnclipCursor();
}

}  // namespace hv

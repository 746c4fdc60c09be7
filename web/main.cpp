// kelvara in a web page: the program on the browser device. The page
// (page.js) sends key presses to kelvara_web_press and learns the end of the
// run from kelvara_web_ended.
#include <emscripten.h>

#include <exception>
#include <string>

#include "console/cp437.h"
#include "console/screen.h"
#include "devices/web/web_device.h"
#include "shell/program.h"

namespace {

EM_JS(void, kelvara_web_ended, (int status, const char* internalError),
      { Module.kelvaraEnded(status, internalError ? UTF8ToString(internalError) : null); });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int kelvara_web_press(const char* code, const char* key,
                                                      int modifiers) {
  kelvara::WebDevice* device = kelvara::WebDevice::Current();
  if (!device) return 0;
  kelvara::BrowserKey press{code, key};
  press.shift = (modifiers & 1) != 0;
  press.ctrl = (modifiers & 2) != 0;
  press.alt = (modifiers & 4) != 0;
  press.numLock = (modifiers & 8) != 0;
  press.capsLock = (modifiers & 16) != 0;
  // 0: not the program's; 1: a key (the page keeps the browser from acting on
  // it); 2: a modifier alone (it ends a Pause, and the browser keeps it too).
  switch (device->Press(press)) {
    case kelvara::WebDevice::PressKind::Key:
      return 1;
    case kelvara::WebDevice::PressKind::ModifierAlone:
      return 2;
    case kelvara::WebDevice::PressKind::None:
      break;
  }
  return 0;
}

int main() {
  int status = 0;
  std::string internalError;
  {
    kelvara::WebDevice device;
    try {
      kelvara::Screen finalScreen;
      status = kelvara::RunProgram(device, &finalScreen);
      // The screen as the program left it (the end of the help text) stays.
      device.Present(finalScreen, false);
    } catch (const std::exception& e) {
      internalError = e.what();
      status = 70;
    }
  }
  kelvara_web_ended(status, internalError.empty() ? nullptr : internalError.c_str());
  return status;
}

// The Unicode character of a code page 437 code, for the page's glyph table.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvara_web_unicode(int code) {
  return static_cast<int>(kelvara::Cp437ToUnicode(static_cast<uint8_t>(code)));
}

// kelvara in a web page: the program on the browser device. The page (web/page/)
// sends key presses to kelvara_web_press and learns the end of the run from
// kelvara_web_ended. What it needs of the program's tables it asks for
// at its start: the characters of the code page (kelvara_web_unicode), the
// colours (kelvara_web_colour) and the key contract (kelvara_web_key_contract).
#include <emscripten.h>

#include <cstddef>
#include <exception>
#include <string>

#include "console/cp437.h"
#include "console/device.h"
#include "console/palette.h"
#include "console/screen.h"
#include "devices/web/web_device.h"
#include "devices/web/web_keys.h"
#include "shell/program.h"

namespace {

using PressKind = kelvara::WebDevice::PressKind;

EM_JS(void, kelvara_web_ended, (int status, const char* internalError),
      { Module.kelvaraEnded(status, internalError ? UTF8ToString(internalError) : null); });

// Hands the page the key contract, by name: the bit of each modifier it sends
// with a press, each answer kelvara_web_press gives, and how many presses the
// program's type-ahead holds (more at once are dropped, so the page need not
// make them).
EM_JS(void, kelvara_web_tell_key_contract,
      (int shift, int ctrl, int alt, int numLock, int capsLock, int none, int key,
       int modifierAlone, int typeAhead),
      {
        Module.kelvaraKeyContract({
          modifiers :
              {shift : shift, ctrl : ctrl, alt : alt, numLock : numLock, capsLock : capsLock},
          answers : {none : none, key : key, modifierAlone : modifierAlone},
          typeAhead : typeAhead
        });
      });

constexpr int Answer(PressKind kind) {
  return static_cast<int>(kind);
}

}  // namespace

// A press from the page. The answer is a PressKind: None, the browser keeps the
// key; Key, a key of the program's (the page keeps the browser from acting on
// it); ModifierAlone, Shift, Ctrl or Alt by itself (it ends a Pause, and the
// browser keeps it too).
extern "C" EMSCRIPTEN_KEEPALIVE int kelvara_web_press(const char* code, const char* key,
                                                      int modifiers) {
  kelvara::WebDevice* device = kelvara::WebDevice::Current();
  if (!device) return Answer(PressKind::None);
  return Answer(device->Press(kelvara::BrowserKeyFromPage(code, key, modifiers)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelvara_web_key_contract() {
  kelvara_web_tell_key_contract(
      kelvara::kPageShift, kelvara::kPageCtrl, kelvara::kPageAlt, kelvara::kPageNumLock,
      kelvara::kPageCapsLock, Answer(PressKind::None), Answer(PressKind::Key),
      Answer(PressKind::ModifierAlone), static_cast<int>(kelvara::kTypeAheadLimit));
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

// The PC colour `index` (0..15, as an attribute gives it) as 0xRRGGBB, for the
// page's palette.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvara_web_colour(int index) {
  return static_cast<int>(
      kelvara::kPcPalette[static_cast<std::size_t>(index) % kelvara::kPcPalette.size()]);
}

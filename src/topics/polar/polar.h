// The polar/rectangular conversions of an impedance: the menu and the two
// directions, and the screen both directions share.
#pragma once

namespace kelvara {

void CartesianToPolar();  // R and X -> Z and the phase angle
void PolarToCartesian();  // Z and the phase angle -> R and X

// One direction of conversion. Texts are written in the source as UTF-8.
struct Conversion {
  const char* title;
  const char* prompts[2];
  // Before each given value, written on one line.
  const char* given[2];
  // The formulas under the given values, on rows 12 and 13.
  struct {
    int column;
    const char* text;
  } known[2];
  // Each result on its row (17 and 18): label, value and unit.
  const char* labels[2];
  const char* units[2];
  const char* banner;
  // The two results from the two given values.
  void (*convert)(double first, double second, float (&results)[2]);
};

// The whole conversion: the screen drawn from nothing, the two values asked
// (each refused while it is 0), converted, and shown with the formulas and the
// results under the banner until a key. A fault in the conversion begins it
// again.
void RunConversion(const Conversion& conversion);

}  // namespace kelvara

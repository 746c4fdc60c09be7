// The topics of the main menu. Each draws its own screen from nothing, arms
// the Ctrl+C trap again, and returns to the main menu when it is done.
#pragma once

namespace kelvara {

void OhmsLawMenu();          // topics/dc
void CapacitiveReactance();  // topics/reactance
void InductiveReactance();   // topics/reactance
void ResonantFrequency();    // topics/reactance
void RcTimeConstant();       // topics/timeconstant
void ConversionsMenu();      // topics/polar
void BaseConversions();      // topics/bases

}  // namespace kelvara

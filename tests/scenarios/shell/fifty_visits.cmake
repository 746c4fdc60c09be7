# Writes the scenario script of fifty visits of every topic in one run:
#   cmake -DSCRIPT=OUT.script -P fifty_visits.cmake
# The build writes it at configure time, to build/tests/scenarios/shell/, and
# the test scenario/shell/fifty_visits holds its screens to fifty_visits.expected
# beside this file. To record them anew:
#   UPDATE=1 tests/run_scenario.sh build/kelvara-replay build/tests/scenario_check \
#     build/tests/scenarios/shell/fifty_visits.script tests/scenarios/shell/fifty_visits.expected
#
# Every visit takes the same keys through the eight topics. The first and the
# fiftieth visit dump the screen of each result; the fiftieth also holds those
# screens to the results the topics must give.

# One visit, from the main menu back to it. Each @NAME line marks a result's
# screen; `key Space` leaves the result for its menu.
set(visit [==[
text 1
text 1
key Enter
text 12
key Enter
text 4
key Enter
key Enter
key Enter
@series
key Space
text 3
key Enter
text 2
text 0.000001
key Enter
text 1000
key Enter
key Enter
@capacitive
key Space
text 3
text 0.001
key Enter
text 1000
key Enter
key Enter
@inductive
key Space
text 4
text 0.001
key Enter
text 0.000001
key Enter
key Enter
@resonance
key Space
text 5
text c
text 0.000001
key Enter
text 1000
key Enter
text 10
key Enter
text 0.001
key Enter
@rc
key Space
text 6
text 1
key Enter
@kirchhoff
key Space
text 5
key Enter
text 7
text 1
key Enter
text 3
key Enter
text 4
key Enter
@polar
key Space
text 3
key Enter
text 8
text 255
key Enter
@bases
text n
key Enter
]==])

# What the fiftieth visit's screens show, as the first visit's do.
set(series [==[
# the fiftieth visit of each topic gives the results of the first
# I = V / R, P = V × I
#> text 17 32 "Current:     3 "
#> text 18 32 "Power:       36 "
]==])
set(capacitive [==[
# X = 1 / (2π × 1000 × 0.000001)
#> text 20 57 " 159.1549 "
]==])
set(inductive [==[
# X = 2π × 1000 × 0.001
#> text 20 55 " 6.283185 "
]==])
set(resonance "")
set(rc [==[
#> text 18 18 "The voltage across the capacitor is 6.321206 volts."
]==])
set(kirchhoff [==[
#> text 6 5 "entering any specific point in a circuit must equal zero."
]==])
set(polar [==[
#> text 17 22 "Total impedance is:  5  ohms"
#> text 18 22 "Phase angle is:      53.1301 °"
]==])
set(bases [==[
#> text 10 12 "Decimal Number ->  255 "
#> text 11 12 "Hexadecimal    ->  FF "
#> text 12 12 "Octal          ->  377 "
]==])
set(screens series capacitive inductive resonance rc kirchhoff polar bases)

set(first "${visit}")
set(plain "${visit}")
set(last "${visit}")
foreach(screen IN LISTS screens)
  string(REPLACE "@${screen}\n" "dump\n" first "${first}")
  string(REPLACE "@${screen}\n" "" plain "${plain}")
  string(REPLACE "@${screen}\n" "dump\n${${screen}}" last "${last}")
endforeach()

set(text [==[
# Written by tests/scenarios/shell/fifty_visits.cmake.
# Fifty visits of every topic in one run, each with a calculation or a page;
# the screens of the fiftieth visit are those of the first.
key Space
]==])
string(APPEND text "${first}")
foreach(k RANGE 2 49)
  string(APPEND text "${plain}")
endforeach()
string(APPEND text "${last}")
string(APPEND text [==[
dump
# n: back at the main menu, the last banner's frame still on row 25
#> text 6 7 "         MAIN Selection Menu         "
#> text 25 30 "Press any key.....  "
sounds
# no refusal and no Ctrl+C in the whole run: not a single sound
#> sounds-count 0
]==])
file(WRITE ${SCRIPT} "${text}")

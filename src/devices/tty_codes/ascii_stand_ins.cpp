/*
 * Turns a code page 437 code into one ASCII character by a direct lookup in a constant table.
 */
#include "devices/tty_codes/ascii_stand_ins.h"

namespace kelvara {

namespace {

// ASCII stand-ins by code, 32 codes a line.
constexpr char kStandIns[] =
    " oo*****#o#*****><|!PS-|^v><L-^v"   // 0-31
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 32-63
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 64-95
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 96-127
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128-159
    "aiounNao?--%%!<>.:#|++++++|+++++"   // 160-191
    "++++-++++++++=+++++++++++++#####"   // 192-223
    "aBGpSsutF0Od8fen=+><()/~o..Vn2# ";  // 224-255
// 256 codes plus the closing NUL; a character lost or added would shift every code after it.
static_assert(sizeof(kStandIns) == 257);

}  // namespace

char AsciiStandIn(uint8_t code) {
  // A uint8_t stays within 0-255, so no range check is needed; code 130 is offset 2 in the 128
  // row, 'e'.
  return kStandIns[code];
}

}  // namespace kelvara

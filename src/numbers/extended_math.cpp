// e^x, sine, cosine and arctangent in fixed point on 128-bit integers.
//
// A value in flight is either fixed point with 127 fraction bits ("Q1.127",
// 1 = 2^127, below 2) or a wide value m * 2^(e - 127) with a 128-bit m whose top
// bit is set; the one rounding to the 64-bit significand comes last (Round).
//
//   e^x       x = k ln 2 + r, |r| <= ln 2 / 2, with ln 2 to 192 bits;
//             e^r by its series, e^x = e^r 2^k.
//   sin, cos  x 2/pi = n + f with |f| <= 1/2 from a 320-bit window of the
//             bits of 2/pi starting where the bits of x make whole turns
//             (Payne and Hanek): exact for any exponent, with over 250 bits
//             of f even when x lies close to a multiple of pi/2. r = f pi/2;
//             the quadrant n mod 4 picks sin r or cos r and the sign.
//   atan      |x| > 1 by pi/2 - atan(1/x); then atan(a) = atan(k/8) + atan(t),
//             t = (a - k/8) / (1 + a k/8), |t| <= 1/16, by its series.
#include "numbers/extended_math.h"

#include <array>
#include <bit>
#include <optional>

namespace kelvara {

namespace extended_math_constants {

const uint64_t kTwoOverPi[kTwoOverPiWords] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561,
    0xB7246E3A424DD2E0, 0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484,
    0xE99C7026B45F7E41, 0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F,
    0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D, 0x7527BAC7EBE5F17B,
    0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D,
    0xA9E391615EE61B08, 0x6599855F14A06840, 0x8DFFD8804D732731, 0x06061556CA73A8C9,
    0x60E27BC08C6B47C4, 0x19C367CDDCE8092A, 0x8359C4768B961CA6, 0xDDAF44D15719053E,
    0xA5FF07053F7E33E8, 0x32C2DE4F98327DBB, 0xC33D26EF6B1E5EF8, 0x9F3A1F35CAF27F1D,
    0x87F121907C7C246A, 0xFA6ED5772D30433B, 0x15C614B59D19C3C2, 0xC4AD414D2C5D000C,
    0x467D862D71E39AC6, 0x9B0062337CD2B497, 0xA7B4D55537F63ED7, 0x1810A3FC764D2A9D,
    0x64ABD770F87C6357, 0xB07AE715175649C0, 0xD9D63B3884A7CB23, 0x24778AD623545AB9,
    0x1F001B0AF1DFCE19, 0xFF319F6A1E666157, 0x9947FBACD87F7EB7, 0x652289E83260BFE6,
    0xCDC4EF09366CD43F, 0x5DD7DE16DE3B5892, 0x9BDE2822D2E88628, 0x4D58E232CAC616E3,
    0x08CB7DE050C017A7, 0x1DF35BE01834132E, 0x6212830148835B8E, 0xF57FB0ADF2E91E43,
    0x4A48D36710D8DDAA, 0x425FAECE616AA428, 0x0AB499D3F2A6067F, 0x775C83C2A3883C61,
    0x78738A5A8CAFBDD7, 0x6F63A62DCBBFF4EF, 0x818D67C12645CA55, 0x36D9CAD2A8288D61,
    0xC277C9121426049B, 0x4612C459C444C5C8, 0x91B24DF31700AD43, 0xD4E5492910D5FDFC,
    0xBE00CC941EEECE70, 0xF53E1380F1ECC3E7, 0xB328F8C79405933E, 0x71C1B3092EF3450B,
    0x9C12887B20AB9FB5, 0x2EC292472F327B6D, 0x550C90A7721FE76B, 0x96CB314A1679E279,
    0x4189DFF49794E884, 0xE6E29731996BED88, 0x365F5F0EFDBBB49A, 0x486CA46742727132,
    0x5D8DB8159F09E5BC, 0x25318D3974F71C05, 0x30010C0D68084B58, 0xEE2C90AA4702E774,
    0x24D6BDA67DF77248, 0x6EEF169FA6948EF6, 0x91B45153D1F20ACF, 0x3398207E4BF56863,
    0xB25F3EDD035D407F, 0x8985295255C06437, 0x10D86D324832754C, 0x5BD4714E6E5445C1,
    0x090B69F52AD56614, 0x9D072750045DDB3B, 0xB4C576EA17F9877D, 0x6B49BA271D296996,
    0xACCCC65414AD6AE2, 0x9089D98850722CBE, 0xA4049407777030F3, 0x27FC00A871EA49C2,
    0x663DE06483DD9797, 0x3FA3FD94438C860D, 0xDE41319D39928C70, 0xDDE7B7173BDF082B,
    0x3715A0805C93805A, 0x921110D8E80FAF80, 0x6C4BFFDB0F903876, 0x185915A562BBCB61,
    0xB989C7BD401004F2, 0xD2277549F6B6EBBB, 0x22DBAA140A2F2689, 0x768364333B091A94,
    0x0EAA3A51C2A31DAE, 0xEDAF12265C4DC26D, 0x9C7A2D9756C0833F, 0x03F6F0098C402B99,
    0x316D07B43915200C, 0x5BC3D8C492F54BAD, 0xC6A5CA4ECD37A736, 0xA9E69492AB6842DD,
    0xDE6319EF8C76528B, 0x6837DBFCABA1AE31, 0x15DFA1AE00DAFB0C, 0x664D64B705ED3065,
    0x29BF56573AFF47B9, 0xF96AF3BE75DF9328, 0x3080ABF68C6615CB, 0x040622FA1DE4D9A4,
    0xB33D8F1B5709CD36, 0xE9424EA4BE13B523, 0x331AAAF0A8654FA5, 0xC1D20F3F0BCD785B,
    0x76F923048B7B7217, 0x8953A6C6E26E6F00, 0xEBEF584A9BB7DAC4, 0xBA66AACFCF761D02,
    0xD12DF1B1C1998C77, 0xADC3DA4886A05DF7, 0xF480C62FF0AC9AEC, 0xDDBC5C3F6DDED01F,
    0xC790B6DB2A3A25A3, 0x9AAF009353AD0457, 0xB6B42D297E804BA7, 0x07DA0EAA76A1597B,
    0x2A12162DB7DCFDE5, 0xFAFEDB89FDBE896C, 0x76E4FCA90670803E, 0x156E85FF87FD073E,
    0x2833676186182AEA, 0xBD4DAFE7B36E6D8F, 0x3967955BBF3148D7, 0x8416DF30432DC735,
    0x6125CE70C9B8CB30, 0xFD6CBFA200A4E46C, 0x05A0DD5A476F21D2, 0x1262845CB9496170,
    0xE0566B0152993755, 0x50B7D51EC4F1335F, 0x6E13E4305DA92E85, 0xC3B21D3632A1A4B7,
    0x08D4B1EA21F716E4, 0x698F77FF2780030C, 0x2D408DA0CD4F99A5, 0x20D3A2B30A5D2F42,
    0xF9B4CBDA11D0BE7D, 0xC1DB9BBD17AB81A2, 0xCA5C6A0817552E55, 0x0027F0147F8607E1,
    0x640B148D4196DEBE, 0x872AFDDAB6256B34, 0x897BFEF3059EBFB9, 0x4F6A68A82A4A5AC4,
    0x4FBCF82D985AD795, 0xC7F48D4D0DA63A20, 0x5F57A4B13F149538, 0x800120CC86DD71B6,
    0xDEC9F560BF11654D, 0x6B0701ACB08CD0C0, 0xB24855510EFB1EC3, 0x72953B06A33540C0,
    0x7BDC06CC45E0FA29, 0x4EC8CAD641F3E8DE, 0x647CD8649B31BED9, 0xC397A4D45877C5E3,
    0x6913DAF03C3ABA46, 0x18465F7555F5BDD2, 0xC6926E5D2EACED44, 0x0E423E1C87C461E9,
    0xFD29F3D6E7CA7C22, 0x35916FC5E0088DD7, 0xFFE26A6EC6FDB0C1, 0x0893745D7CB2AD6B,
    0x9D6ECD7B723E6A11, 0xC6A9CFF7DF7329BA, 0xC9B55100B70DB2E2, 0x24BA74607DE58AD8,
    0x742C150D0C188194, 0x667E162901767A9F, 0xBEFDFDEF4556367E, 0xD913D9ECB9BA8BFC,
    0x97C427A831C36EF1, 0x36C59456A8D8B5A8, 0xB40ECCCF2D891234, 0x576F89562CE3CE99,
    0xB920D6AA5E6B9C2A, 0x3ECC5F114A0BFDFB, 0xF4E16D3B8E2C86E2, 0x84D4E9A9B4FCD1EE,
    0xEFC9352E61392F44, 0x2138C8D91B0AFC81, 0x6A4AFBD81C2F84B4, 0x538C994ECC2254DC,
    0x552AD6C6C096190B, 0xB8701A649569605A, 0x26EE523F0F117F11, 0xB5F4F5CBFC2DBC34,
    0xEEBC34CC5DE8605E, 0xDD9B8E67EF3392B8, 0x17C99B5861BC57E1, 0xC68351103ED84871,
    0xDDDD1C2DA118AF46, 0x2C21D7F359987AD9, 0xC0549EFA864FFC06, 0x56AE79E536228922,
    0xAD38DC9367AAE855, 0x3826829BE7CAA40D, 0x51B133990ED7A948, 0x0569F0B265A7887F,
    0x974C8836D1F9B392, 0x214A827B21CF98DC, 0x9F405547DC3A74E1, 0x42EB67DF9DFE5FD4,
    0x5EA4677B7AACBAA2, 0xF65523882B55BA41, 0x086E59862A218347, 0x39E6E389D49EE540,
    0xFB49E956FFCA0F1C, 0x8A59C52BFA94C5C1, 0xD3CFC50FAE5ADB86, 0xC5476243853B8621,
    0x94792C8761107B4C, 0x2A1A2C8012BF4390, 0x2688893C78E4C4A8, 0x7BDBE5C23AC4EAF4,
    0x268A67F7BF920D2B, 0xA365B1933D0B7CBD, 0xDC51A463DD27DDE1, 0x6919949A9529A828,
    0xCE68B4ED09209F44, 0xCA984E638270237C, 0x7E32B90F8EF5A7E7, 0x561408F1212A9DB5,
    0x4D7E6F5119A5ABF9, 0xB5D6DF8261DD9602, 0x36169F3AC4A1A283, 0x6DED727A8D39A9B8,
    0x825C326B5B2746ED, 0x34007700D255F4FC, 0x4D59018071E0E13F, 0x89B295F364A8F1AE,
};

const uint64_t kHalfPi[2] = {0xC90FDAA22168C234, 0xC4C6628B80DC1CD1};
const uint64_t kLn2[3] = {0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62E};
const uint64_t kAtanEighths[8][2] = {
    {0x0FEADD4D5617B6E3, 0x2C897989F3E888EF}, {0x1F5B75F92C80DD62, 0xADB8F3DEBEF442FD},
    {0x2DEC3283C9BDE11C, 0xE2A8C848B73F9121}, {0x3B58CE0AC3769ED1, 0x5BF9117B2F0EA341},
    {0x47802EAF7BFACFCD, 0xAE41AF0B32E21BA4}, {0x525E3E8C9A7B8492, 0x0CD43F9522BED64F},
    {0x5C029F15E118CF39, 0xE596D2A90852221F}, {0x6487ED5110B4611A, 0x62633145C06E0E69},
};

}  // namespace extended_math_constants

namespace {

namespace c = extended_math_constants;

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t kTopBit = uint64_t{1} << 63;
constexpr u128 kOne = u128{1} << 127;  // 1 in Q1.127
// 1 / ln 2 with 63 fraction bits (truncated): only picks k, never enters r.
constexpr uint64_t kInvLn2 = 0xB8AA3B295C17F0BB;

constexpr u128 Join(uint64_t hi, uint64_t lo) {
  return (u128{hi} << 64) | lo;
}
constexpr uint64_t Hi(u128 v) {
  return static_cast<uint64_t>(v >> 64);
}
constexpr uint64_t Lo(u128 v) {
  return static_cast<uint64_t>(v);
}

int Clz(u128 v) {  // v != 0
  return Hi(v) != 0 ? std::countl_zero(Hi(v)) : 64 + std::countl_zero(Lo(v));
}

struct U256 {
  u128 hi, lo;
};

U256 Mul(u128 a, u128 b) {
  const u128 p00 = u128{Lo(a)} * Lo(b);
  const u128 p01 = u128{Lo(a)} * Hi(b);
  const u128 p10 = u128{Hi(a)} * Lo(b);
  const u128 p11 = u128{Hi(a)} * Hi(b);
  const u128 mid = (p00 >> 64) + Lo(p01) + Lo(p10);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | Lo(p00)};
}

// a * b in Q1.127, truncated; the product must be below 2.
u128 MulQ(u128 a, u128 b) {
  const U256 p = Mul(a, b);
  return (p.hi << 1) | (p.lo >> 127);
}

// A value m * 2^(e - 127) with m's top bit set (2^e <= value < 2^(e + 1)).
struct Wide {
  int e;
  u128 m;
};

// A Q1.127 value (not 0) as a wide value.
Wide FromFixed(u128 v) {
  const int lz = Clz(v);
  return {-lz, v << lz};
}

// p * 2^(shift - 254), p != 0, as a wide value; bits below m's last place, if
// any, leave it odd, so that a value just past a tie is not taken for the tie.
Wide FromProduct(U256 p, int shift) {
  if (p.hi == 0) return {};  // not reached: the operands are at least 1/2
  const int lz = Clz(p.hi);
  const u128 m = lz == 0 ? p.hi : (p.hi << lz) | (p.lo >> (128 - lz));
  const bool rest = (p.lo << lz) != 0;
  return {shift + 1 - lz, m | (rest ? 1 : 0)};
}

// A wide value as Q1.127 (truncated); it must be below 2.
u128 ToFixed(Wide w) {
  return w.e >= 0 ? w.m : -w.e >= 128 ? 0 : w.m >> -w.e;
}

// ---------------------------------------------------------------------------
// Multi-word integers, least significant word first, for the reductions.

uint64_t Word(const uint64_t* a, int n, int i) {
  return i >= 0 && i < n ? a[i] : 0;
}

// Bits pos .. pos + 63 of a (bits outside it are 0).
uint64_t Get64(const uint64_t* a, int n, int pos) {
  const int w = pos >= 0 ? pos / 64 : -((63 - pos) / 64);
  const int b = pos - 64 * w;
  if (b == 0) return Word(a, n, w);
  return (Word(a, n, w) >> b) | (Word(a, n, w + 1) << (64 - b));
}

u128 Get128(const uint64_t* a, int n, int pos) {
  return Join(Get64(a, n, pos + 64), Get64(a, n, pos));
}

// out[0..n] = a[0..n-1] * b.
void MulWord(const uint64_t* a, int n, uint64_t b, uint64_t* out) {
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const u128 p = u128{a[i]} * b + carry;
    out[i] = Lo(p);
    carry = Hi(p);
  }
  out[n] = carry;
}

int CompareWords(const uint64_t* a, const uint64_t* b, int n) {
  for (int i = n - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a -= b (a >= b).
void SubtractWords(uint64_t* a, const uint64_t* b, int n) {
  uint64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t d = a[i] - b[i] - borrow;
    borrow = (a[i] < b[i] || (a[i] == b[i] && borrow != 0)) ? 1 : 0;
    a[i] = d;
  }
}

// ---------------------------------------------------------------------------
// The operand and the result.

// A finite, non-zero operand: |x| = sig * 2^(e - 63), sig's top bit set.
struct Operand {
  bool negative;
  int e;
  uint64_t sig;
};

enum class Kind { Zero, Finite, Infinite, NaN, Invalid };

Kind Classify(ExtendedBits x, Operand& op) {
  const int field = x.Exponent();
  op = {x.Negative(), 0, x.significand};
  if (field == ExtendedBits::kMaxExponent)
    return x.significand == kTopBit ? Kind::Infinite : Kind::NaN;
  if (field == 0) {
    if (x.significand == 0) return Kind::Zero;
    const int lz = std::countl_zero(x.significand);  // a denormal
    op.sig <<= lz;
    op.e = 1 - ExtendedBits::kBias - lz;
    return Kind::Finite;
  }
  if ((x.significand & kTopBit) == 0) return Kind::Invalid;  // an unnormal
  op.e = field - ExtendedBits::kBias;
  return Kind::Finite;
}

ExtendedBits Quiet(ExtendedBits nan) {
  nan.significand |= kTopBit >> 1;
  return nan;
}
// The not-a-number an invalid operation gives.
constexpr ExtendedBits kDefaultNaN =
    ExtendedBits::Make(true, ExtendedBits::kMaxExponent, 0xC000000000000000);
constexpr ExtendedBits kOneBits = ExtendedBits::Make(false, ExtendedBits::kBias, kTopBit);

ExtendedBits Infinity(bool negative) {
  return ExtendedBits::Make(negative, ExtendedBits::kMaxExponent, kTopBit);
}

// The value m * 2^(e - 127) rounded to nearest, ties to even, to a normal or
// denormal extended value, or to infinity.
ExtendedBits Round(bool negative, Wide w) {
  int field = w.e + ExtendedBits::kBias;
  if (field >= ExtendedBits::kMaxExponent) return Infinity(negative);
  const int shift = field >= 1 ? 64 : 65 - field;  // bits of m below the last place
  uint64_t sig = 0;
  if (shift == 128) {
    sig = w.m > kOne ? 1 : 0;  // m 2^-128 lies in [1/2, 1)
  } else if (shift < 128) {
    sig = static_cast<uint64_t>(w.m >> shift);
    const u128 rest = w.m & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (rest > half || (rest == half && (sig & 1) != 0)) {
      if (++sig == 0) {  // carried out of the significand
        sig = kTopBit;
        if (++field >= ExtendedBits::kMaxExponent) return Infinity(negative);
      }
    }
  }
  if (field < 1) field = (sig & kTopBit) != 0 ? 1 : 0;
  return ExtendedBits::Make(negative, field, sig);
}

// ---------------------------------------------------------------------------
// Series coefficients: 2^127 / d for the divisors of each series.

template <std::size_t N, typename F>
constexpr std::array<u128, N> Reciprocals(F divisor) {
  std::array<u128, N> a{};
  for (std::size_t n = 1; n < N; ++n) a[n] = kOne / divisor(u128{n});
  return a;
}

constexpr int kExpTerms = 28;   // |r|^29 / 29! < 2^-140 for |r| < 0.35
constexpr int kTrigTerms = 17;  // (pi/4)^35 / 35! < 2^-150
constexpr int kAtanTerms = 17;  // (1/16)^34 / 35 < 2^-130

constexpr auto kInverse = Reciprocals<kExpTerms + 1>([](u128 n) { return n; });
constexpr auto kSinSteps = Reciprocals<kTrigTerms + 1>([](u128 n) { return 2 * n * (2 * n + 1); });
constexpr auto kCosSteps =
    Reciprocals<kTrigTerms + 1>([](u128 n) { return (2 * n - 1) * (2 * n); });
constexpr auto kOdd = Reciprocals<kAtanTerms + 1>([](u128 n) { return 2 * n + 1; });

std::size_t At(int n) {
  return static_cast<std::size_t>(n);
}

// e^r for |r| <= 0.35: 1 + r (1 + r/2 (1 + r/3 (...))), the brackets in Q1.127
// and the last step exact, 2^254 times the value (so that e^r for a tiny r
// keeps the r^2/2 that decides the rounding of 1 + r).
U256 ExpSeries(bool negative, u128 r) {
  u128 t = kOne;
  for (int n = kExpTerms; n >= 2; --n) {
    const u128 step = MulQ(MulQ(r, t), kInverse[At(n)]);
    t = negative ? kOne - step : kOne + step;
  }
  const U256 rt = Mul(r, t);
  constexpr u128 kOneHi = u128{1} << 126;  // 2^254 in the upper half
  if (!negative) {
    const u128 lo = rt.lo;
    return {kOneHi + rt.hi, lo};
  }
  return {kOneHi - rt.hi - (rt.lo != 0 ? 1 : 0), u128{0} - rt.lo};
}

// r^2 in Q1.127 for a wide r below 1.
u128 Square(Wide r) {
  const int shift = -1 - 2 * r.e;  // of the upper half of the product
  return shift >= 128 ? 0 : Mul(r.m, r.m).hi >> shift;
}

// sin r and cos r for |r| <= pi/4 (r >= 0 here; the caller carries the sign).
Wide SinKernel(Wide r) {
  const u128 z = Square(r);
  u128 s = kOne;
  for (int n = kTrigTerms; n >= 1; --n) s = kOne - MulQ(MulQ(z, s), kSinSteps[At(n)]);
  return FromProduct(Mul(r.m, s), r.e);
}

Wide CosKernel(Wide r) {
  const u128 z = Square(r);
  u128 s = kOne;
  for (int n = kTrigTerms; n >= 1; --n) s = kOne - MulQ(MulQ(z, s), kCosSteps[At(n)]);
  return FromFixed(s);
}

// atan(t) / t for t^2 = z <= 2^-8: 1 - z (1/3 - z (1/5 - ...)), every
// bracket positive.
u128 AtanSeries(u128 z) {
  u128 s = kOdd[At(kAtanTerms)];
  for (int n = kAtanTerms - 1; n >= 1; --n) s = kOdd[At(n)] - MulQ(z, s);
  return kOne - MulQ(z, s);
}

// floor(n 2^shift / d) for a quotient below 2^128 and d below 2^127.
u128 DivideShifted(u128 n, int shift, u128 d) {
  u128 q = n / d;
  u128 r = n % d;
  for (int i = 0; i < shift; ++i) {
    r <<= 1;
    q <<= 1;
    if (r >= d) {
      r -= d;
      q |= 1;
    }
  }
  return q;
}

// The reduced argument of sine and cosine: |x| = (n + f) pi/2, |f| <= 1/2,
// with quadrant = n mod 4 and r = |f| pi/2 (negative when f is).
struct Reduced {
  int quadrant;
  bool negative;
  Wide r;
  bool zero;
};

Reduced Reduce(const Operand& x) {
  if (x.e < -1) return {0, false, {x.e, u128{x.sig} << 64}, false};  // |x| < 1/2 < pi/4
  // 2/pi = sum of b_j 2^-j. Bits j with sig 2^(e - 63 - j) a multiple of 4 only
  // add whole turns: the window starts at j = e - 64 (or 1) and spans 320 bits.
  constexpr int kWindow = 5;
  const int start = x.e - 64 > 1 ? x.e - 64 : 1;
  uint64_t window[kWindow];
  for (int i = 0; i < kWindow; ++i) {
    // Word i of the window, counted from its least significant end.
    const int from = start - 1 + 64 * (kWindow - 1 - i);  // first bit, from the top of 2/pi
    const int w = from / 64, b = from % 64;
    const uint64_t hi = w < c::kTwoOverPiWords ? c::kTwoOverPi[w] : 0;
    const uint64_t lo = w + 1 < c::kTwoOverPiWords ? c::kTwoOverPi[w + 1] : 0;
    window[i] = b == 0 ? hi : (hi << b) | (lo >> (64 - b));
  }
  constexpr int kWords = kWindow + 1;
  uint64_t product[kWords];
  MulWord(window, kWindow, x.sig, product);
  // |x| 2/pi = product 2^-point, modulo 4.
  const int point = 382 + start - x.e;
  int quadrant = static_cast<int>(Get64(product, kWords, point) & 3);
  // The fraction, moved up to the top of the words.
  uint64_t f[kWords];
  for (int i = 0; i < kWords; ++i) f[i] = Get64(product, kWords, 64 * i - (64 * kWords - point));
  bool negative = false;
  if ((f[kWords - 1] & kTopBit) != 0) {  // f >= 1/2: the next quadrant, f - 1
    quadrant = (quadrant + 1) & 3;
    negative = true;
    uint64_t carry = 1;
    for (auto& word : f) {
      word = ~word + carry;
      carry = (word == 0 && carry != 0) ? 1 : 0;
    }
  }
  int top = kWords - 1;
  while (top >= 0 && f[top] == 0) --top;
  if (top < 0) return {quadrant, false, {}, true};
  const int lead = 64 * top + 63 - std::countl_zero(f[top]);  // f's top bit
  const Wide frac = {lead - 64 * kWords, Get128(f, kWords, lead - 127)};
  // r = f pi/2
  const u128 halfPi = Join(c::kHalfPi[0], c::kHalfPi[1]);
  return {quadrant, negative, FromProduct(Mul(frac.m, halfPi), frac.e), false};
}

}  // namespace

ExtendedBits ExpBits(ExtendedBits x) {
  Operand op;
  switch (Classify(x, op)) {
    case Kind::NaN:
      return Quiet(x);
    case Kind::Invalid:
      return kDefaultNaN;
    case Kind::Infinite:
      return op.negative ? ExtendedBits{} : x;
    case Kind::Zero:
      return kOneBits;
    case Kind::Finite:
      break;
  }
  if (op.e < -66) return kOneBits;  // |x| < 2^-66: e^x rounds to 1
  if (op.e >= 14) return op.negative ? ExtendedBits{} : Infinity(false);  // |x| >= 16384
  // k, the nearest whole number to x / ln 2 (or a neighbour of it, when x / ln 2
  // lies within 2^-50 of a half).
  const u128 q = u128{op.sig} * kInvLn2;  // |x| / ln 2 * 2^(126 - e)
  const int shift = 126 - op.e;
  const int64_t k = shift > 128 ? 0 : static_cast<int64_t>(((q >> (shift - 1)) + 1) >> 1);
  // r = |x| - k ln 2 with 192 fraction bits.
  uint64_t xs[4] = {};
  const int at = op.e + 129;  // |x| 2^192 = sig 2^at
  xs[at / 64] = op.sig << (at % 64);
  if (at % 64 != 0) xs[at / 64 + 1] = op.sig >> (64 - at % 64);
  const uint64_t ln2[3] = {c::kLn2[2], c::kLn2[1], c::kLn2[0]};
  uint64_t kln2[4];
  MulWord(ln2, 3, static_cast<uint64_t>(k), kln2);
  bool below = CompareWords(xs, kln2, 4) < 0;
  if (below) {
    SubtractWords(kln2, xs, 4);
    for (int i = 0; i < 4; ++i) xs[i] = kln2[i];
  } else {
    SubtractWords(xs, kln2, 4);
  }
  const u128 r = Get128(xs, 4, 65);  // Q1.127
  // x = +-(k ln 2 + r) or +-(k ln 2 - r)
  const bool rNegative = below != op.negative;
  const Wide er = FromProduct(ExpSeries(rNegative, r), 0);
  return Round(false, {er.e + static_cast<int>(op.negative ? -k : k), er.m});
}

namespace {

// Sine and cosine of what is not a finite non-zero number: a NaN comes back
// quieted, an infinity (or an invalid encoding) gives the default NaN, and a
// zero gives `atZero`. Nothing for a finite value, which `op` then holds.
std::optional<ExtendedBits> TrigSpecial(ExtendedBits x, ExtendedBits atZero, Operand& op) {
  switch (Classify(x, op)) {
    case Kind::NaN:
      return Quiet(x);
    case Kind::Invalid:
    case Kind::Infinite:
      return kDefaultNaN;
    case Kind::Zero:
      return atZero;
    case Kind::Finite:
      break;
  }
  return std::nullopt;
}

}  // namespace

ExtendedBits SinBits(ExtendedBits x) {
  Operand op;
  if (auto special = TrigSpecial(x, x, op)) return *special;
  const Reduced red = Reduce(op);
  if (red.zero) return ExtendedBits::Make(op.negative, 0, 0);
  // sin(n pi/2 + r): sin r, cos r, -sin r, -cos r
  const bool odd = (red.quadrant & 1) != 0;
  const Wide v = odd ? CosKernel(red.r) : SinKernel(red.r);
  const bool negative = ((odd ? false : red.negative) != (red.quadrant >= 2)) != op.negative;
  return Round(negative, v);
}

ExtendedBits CosBits(ExtendedBits x) {
  Operand op;
  if (auto special = TrigSpecial(x, kOneBits, op)) return *special;
  const Reduced red = Reduce(op);
  if (red.zero) return kOneBits;
  // cos(n pi/2 + r): cos r, -sin r, -cos r, sin r
  const bool odd = (red.quadrant & 1) != 0;
  const Wide v = odd ? SinKernel(red.r) : CosKernel(red.r);
  const bool negative = odd ? (red.quadrant == 1) != red.negative : red.quadrant == 2;
  return Round(negative, v);
}

ExtendedBits AtanBits(ExtendedBits x) {
  Operand op;
  const u128 halfPi = Join(c::kHalfPi[0], c::kHalfPi[1]);
  switch (Classify(x, op)) {
    case Kind::NaN:
      return Quiet(x);
    case Kind::Invalid:
      return kDefaultNaN;
    case Kind::Infinite:
      return Round(op.negative, FromFixed(halfPi));
    case Kind::Zero:
      return x;
    case Kind::Finite:
      break;
  }
  // a = |x|, or 1 / |x| when |x| > 1.
  const bool invert = op.e > 0 || (op.e == 0 && op.sig != kTopBit);
  Wide a = {op.e, u128{op.sig} << 64};
  if (invert && op.sig == kTopBit) {
    a = {-op.e, kOne};
  } else if (invert) {
    const u128 q1 = kOne / op.sig;  // 2^191 / sig, a quotient in (2^127, 2^128)
    const u128 r1 = kOne % op.sig;
    a = {-1 - op.e, (q1 << 64) | ((r1 << 64) / op.sig)};
  }
  u128 result;  // atan(a), Q1.127
  Wide small = {};
  const bool direct = a.e < -4;  // a < 1/16
  if (direct) {
    small = FromProduct(Mul(a.m, AtanSeries(Square(a))), a.e);
    if (!invert) return Round(op.negative, small);
    result = ToFixed(small);
  } else {
    const u128 av = a.m >> -a.e;
    const uint64_t k = static_cast<uint64_t>((av + (u128{1} << 123)) >> 124);  // 1..8
    const u128 ck = u128{k} << 124;
    const bool below = av < ck;
    const u128 num = below ? ck - av : av - ck;
    const u128 den = (u128{1} << 126) + (((av >> 3) * k) >> 1);  // 1 + a k/8, Q2.126
    const u128 t = DivideShifted(num, 126, den);                 // |t|, Q1.127
    const u128 at = MulQ(t, AtanSeries(MulQ(t, t)));
    const u128 base = Join(c::kAtanEighths[k - 1][0], c::kAtanEighths[k - 1][1]);
    result = below ? base - at : base + at;
  }
  if (invert) result = halfPi - result;
  return Round(op.negative, FromFixed(result));
}

}  // namespace kelvara

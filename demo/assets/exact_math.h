#pragma once
// Elementary functions built from + - * / and sqrt only, so that the demo's
// generated pictures and sounds come out bit-identical whatever the optimisation
// level (the C library's sin or exp may be folded at compile time with a
// different rounding than at run time) and from run to run. Accuracy is a few
// units in the last place over the ranges the generator uses, which is far more
// than 8-bit pixels and 16-bit samples need.
#include <cmath>
#include <cstdint>

namespace harlo::demo {

constexpr double pi = 3.14159265358979323846;

// x reduced to [-pi, pi].
inline double reduceAngle(double x) {
  const double turns = std::floor(x / (2 * pi) + 0.5);
  return x - turns * (2 * pi);
}

inline double sinExact(double x) {
  x = reduceAngle(x);
  // Fold into [-pi/2, pi/2], where the series converges fast.
  if (x > pi / 2) x = pi - x;
  if (x < -pi / 2) x = -pi - x;
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 11; ++n) {
    term = -term * x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

inline double cosExact(double x) { return sinExact(x + pi / 2); }

// e^x for |x| up to a few hundred.
inline double expExact(double x) {
  if (x < -700) return 0.0;
  const double ln2 = 0.69314718055994530942;
  const double k = std::floor(x / ln2 + 0.5);
  const double r = x - k * ln2;  // |r| <= ln2 / 2
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 16; ++n) {
    term = term * r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

// Natural logarithm for x > 0.
inline double logExact(double x) {
  if (x <= 0) return -1e300;
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2;
    exponent -= 1;
  }
  // log(m) = 2 atanh((m - 1) / (m + 1)), |t| < 0.172.
  const double t = (m - 1) / (m + 1);
  const double t2 = t * t;
  double power = t;
  double sum = 0.0;
  for (int n = 0; n < 14; ++n) {
    sum += power / (2 * n + 1);
    power *= t2;
  }
  return 2 * sum + exponent * 0.69314718055994530942;
}

inline double powExact(double base, double exponent) {
  if (base <= 0) return 0.0;
  return expExact(exponent * logExact(base));
}

// Arc tangent of y / x in (-pi, pi].
inline double atan2Exact(double y, double x) {
  if (x == 0 && y == 0) return 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // atan of a ratio in [0, 1], halved twice to speed up the series.
  double z = ax >= ay ? ay / ax : ax / ay;
  z = z / (1 + std::sqrt(1 + z * z));
  z = z / (1 + std::sqrt(1 + z * z));
  const double z2 = z * z;
  double power = z;
  double sum = 0.0;
  for (int n = 0; n < 12; ++n) {
    sum += ((n % 2) ? -power : power) / (2 * n + 1);
    power *= z2;
  }
  double angle = 4 * sum;
  if (ay > ax) angle = pi / 2 - angle;
  if (x < 0) angle = pi - angle;
  return y < 0 ? -angle : angle;
}

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline double smoothstep(double edge0, double edge1, double x) {
  const double t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// A small fixed-seed generator (xorshift64*), the same in every run. Take at
// most one number per expression: compilers evaluate function arguments and
// operands in different orders, so two draws in one call would give GCC and
// clang different pictures.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double low, double high) { return low + (high - low) * unit(); }
  // Uniform in [-1, 1).
  double signedUnit() { return unit() * 2 - 1; }

 private:
  uint64_t state_;
};

}  // namespace harlo::demo

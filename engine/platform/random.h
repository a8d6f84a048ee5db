#pragma once
// Seeded random numbers that give the same sequence on every compiler and standard library
// (the standard distributions do not), so a seeded run replays exactly natively and in wasm.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  /// 32 uniformly random bits.
  uint32_t NextU32();
  /// A float in [min, max].
  float Range(float min, float max);
  /// An int in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// A float in [0, 1).
  float Value();

 private:
  uint64_t state_ = 0;
};

}  // namespace engine

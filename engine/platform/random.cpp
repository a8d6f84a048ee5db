/*
 * Steps a 64-bit counter and mixes it into 32-bit words, which the other methods scale into floats
 * and integers.
 */
#include "engine/platform/random.h"

namespace engine {

// splitmix64: small, fast, and fully specified.
void Random::Seed(uint64_t seed) { state_ = seed; }

uint32_t Random::NextU32() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  return min + (max - min) * (static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f));
}

int Random::Range(int min, int maxExclusive) {
  // An empty range returns without drawing, so the sequence does not advance.
  if (maxExclusive <= min) return min;
  const uint32_t span = static_cast<uint32_t>(maxExclusive - min);
  // Scales by the high half of a product: span 10 and draw 0x80000000 give 5.
  return min + static_cast<int>(static_cast<uint64_t>(NextU32()) * span >> 32);
}

}  // namespace engine

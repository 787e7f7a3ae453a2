// The uniform random source the games draw from: floats in a closed range, integers in a half-open one.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace septet {

class Random {
public:
    virtual ~Random() = default;
    // Uniform float in [min, max], both ends included.
    virtual float Range(float min, float max) = 0;
    // Uniform integer in [min, max); returns min when the range is empty.
    virtual int Range(int min, int max) = 0;

    // The source of the current world (a seeded one when no world has installed its own).
    static Random& Current();
    static void SetCurrent(Random* random);
};

// Mersenne twister; the same seed repeats the same draws.
class SeededRandom : public Random {
public:
    explicit SeededRandom(uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }
    float Range(float min, float max) override;
    int Range(int min, int max) override;

private:
    std::mt19937 engine_;
};

// Draws scripted values first, then falls back to a seeded source. Scripted integers are clamped into
// the requested range so a badly written script cannot index outside a board.
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(uint32_t fallbackSeed = 1u) : fallback_(fallbackSeed) {}
    void PushFloat(float v) { floats_.push_back(v); }
    void PushInt(int v) { ints_.push_back(v); }
    void ClearScript() { floats_.clear(); ints_.clear(); }
    size_t PendingFloats() const { return floats_.size(); }
    size_t PendingInts() const { return ints_.size(); }
    int floatDraws = 0;
    int intDraws = 0;

    float Range(float min, float max) override;
    int Range(int min, int max) override;

private:
    std::deque<float> floats_;
    std::deque<int> ints_;
    SeededRandom fallback_;
};

}  // namespace septet

/*
 * Declares fifteen wave scripts that share one shape: a default constructor for a fresh wave, a
 * stream constructor for a restored one, and process(a), which does the work of a single frame.
 * They differ only in their process() bodies and in the preset the default constructor selects.
 */
#pragma once
// The horde wave scripts. Each is stored as its IWave part alone: a
// restored script goes on from its count, and the stage generator from its
// saved draw count, so it spawns exactly what the writer would have.
#include <cstdint>

#include "ulk/bstream.h"
#include "zorvan/rule/RuleBase.h"

namespace zorvan {
namespace rule {
namespace horde {

// The class has no fields, and a new one would need its own serialize() and a read in the stream
// constructor, or it would be lost on restore. The same holds for the other waves.
class Wave1 : public IWave {
public:
    Wave1();
    // Only the base part is read; the setPreset() call of the default constructor is not repeated
    // here.
    explicit Wave1(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave2 : public IWave {
public:
    Wave2();
    explicit Wave2(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave3 : public IWave {
public:
    Wave3();
    explicit Wave3(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave4 : public IWave {
public:
    Wave4();
    explicit Wave4(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave5 : public IWave {
public:
    Wave5();
    explicit Wave5(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

// Wave6 and Wave7 use the tall preset, the waves before them the narrow one and those after them
// the wide one.
class Wave6 : public IWave {
public:
    Wave6();
    explicit Wave6(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave7 : public IWave {
public:
    Wave7();
    explicit Wave7(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave8 : public IWave {
public:
    Wave8();
    explicit Wave8(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave9 : public IWave {
public:
    Wave9();
    explicit Wave9(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave10 : public IWave {
public:
    Wave10();
    explicit Wave10(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave11 : public IWave {
public:
    Wave11();
    explicit Wave11(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave12 : public IWave {
public:
    Wave12();
    explicit Wave12(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave13 : public IWave {
public:
    Wave13();
    explicit Wave13(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

class Wave14 : public IWave {
public:
    Wave14();
    explicit Wave14(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

// The script for waves 15 and 30: both leave remainder 0, which is this script's index.
class Wave15 : public IWave {
public:
    Wave15();
    explicit Wave15(ulk::bistream& in) : IWave(in) {}
    void process(int32_t a) override;
};

}  // namespace horde
}  // namespace rule
}  // namespace zorvan

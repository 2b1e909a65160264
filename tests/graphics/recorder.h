// A display device that keeps what is drawn on it, in device units, for the tests to look at.
#pragma once

#include <string>
#include <vector>

#include "graphics/display.h"

namespace zarel::test {

struct Drawn {
    enum Kind { Segment, HSpan, VSpan, Arc, Text } kind;
    Pixel from;
    Pixel to;          // of a segment or span; of an arc, the radius in x
    double start = 0;  // of an arc, in radians
    double end = 0;
    std::string text;
    int colour = 0;
};

// Makes itself the current device while it lives.
class Recorder {
public:
    explicit Recorder(int width = 1000, int height = 1000, int lineStyles = 9, int colours = 2);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    const std::vector<Drawn>& drawn() const;
    void clear();

private:
    GraphicsDevice* saved_;
};

}  // namespace zarel::test

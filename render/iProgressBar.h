#pragma once
#include <cstdint>

// A progress bar that code below the windows moves: the subtitle renderer, the encoding stages and
// the tool-output parsers. Its minimum is always 0. The progress window's bar implements it; tests
// use a plain one.
class iProgressBar {
public:
    virtual ~iProgressBar() = default;
    virtual int32_t Max() const = 0;
    virtual void setMax(int32_t newMax) = 0;
    virtual int32_t Value() const = 0;
    virtual void setValue(int32_t newValue) = 0;
};

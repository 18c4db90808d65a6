#pragma once

// The progress bar of the progress window, as code below the windows moves it. The bar starts at
// 0 (its minimum stays 0); a stage sets Max before its work, the work sets Value as it goes. The
// progress window implements it; tests pass a recording fake.
class iProgressBar {
public:
    virtual ~iProgressBar() = default;
    virtual float Max() const = 0;
    virtual void setMax(float value) = 0;
    virtual float Value() const = 0;
    virtual void setValue(float value) = 0;
};

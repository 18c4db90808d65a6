/*
 * Lets the encoding code talk to its windows through free functions, which forward each call to
 * whichever window is installed. Three pointers hold the installed windows and are null until
 * install is called. Without a window, progress and main window calls are dropped, queries give
 * neutral values, and errors go to a message box.
 */
#include "encode/modEncodeWindows.h"
#include "core/modMessages.h"

namespace {

// The bar that code moves while no progress window is installed.
class plainBar : public iProgressBar {
public:
    int32_t Max() const override { return max_; }
    void setMax(int32_t newMax) override { max_ = newMax; }
    int32_t Value() const override { return value_; }
    void setValue(int32_t newValue) override { value_ = newValue; }

private:
    int32_t max_ = 100;
    int32_t value_ = 0;
};

// These pointers do not own the windows. Whoever installs one must keep it alive, or install null
// before it is destroyed.
iProgressWindow* progressWindow = nullptr;
iEncodeErrorWindow* errorWindow = nullptr;
iMainWindow* mainWindow = nullptr;

// The one place that tests for a progress window; calls that return nothing go through it.
template <class F> void onProgress(F&& f)
{
    if (progressWindow)
        f(*progressWindow);
}

}

namespace frmProgress {

void install(iProgressWindow* window) { progressWindow = window; }
void Setup() { onProgress([](iProgressWindow& w) { w.Setup(); }); }
void resetStatus() { onProgress([](iProgressWindow& w) { w.resetStatus(); }); }
void setStatus(const QString& message) { onProgress([&](iProgressWindow& w) { w.setStatus(message); }); }
void setSubStatus(const QString& message) { onProgress([&](iProgressWindow& w) { w.setSubStatus(message); }); }
void Advance() { onProgress([](iProgressWindow& w) { w.Advance(); }); }
void showBar(bool visible) { onProgress([&](iProgressWindow& w) { w.showBar(visible); }); }
void Finish() { onProgress([](iProgressWindow& w) { w.Finish(); }); }
void Show() { onProgress([](iProgressWindow& w) { w.Show(); }); }
void Refresh() { onProgress([](iProgressWindow& w) { w.Refresh(); }); }

iProgressBar& prgBar()
{
    // Static, so the returned reference stays valid and the bar keeps its maximum and value from
    // call to call.
    static plainBar bar;
    return progressWindow ? progressWindow->prgBar() : bar;
}

QString lblPrct() { return progressWindow ? progressWindow->lblPrct() : QString(); }
void setLblPrct(const QString& text) { onProgress([&](iProgressWindow& w) { w.setLblPrct(text); }); }
// Without a window the answer is 0, so nothing happens when the run is done.
int whenDoneAction() { return progressWindow ? progressWindow->whenDoneAction() : 0; }
void stopElapsed() { onProgress([](iProgressWindow& w) { w.stopElapsed(); }); }

}

namespace frmEncodeError {

void install(iEncodeErrorWindow* window) { errorWindow = window; }

void Display(const QString& error)
{
    if (!errorWindow) {
        frmDialog::Display(error, 17);
        return;
    }
    // The text must be set first, because showModal returns only when the user has closed the
    // window.
    errorWindow->Setup(error);
    errorWindow->showModal();
}

}

namespace frmMain {

void install(iMainWindow* window) { mainWindow = window; }

void Show()
{
    if (mainWindow)
        mainWindow->Show();
}

void Hide()
{
    if (mainWindow)
        mainWindow->Hide();
}

}

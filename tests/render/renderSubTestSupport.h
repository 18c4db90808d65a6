#pragma once
#include "core/clsConfiguration.h"
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "render/iProgressBar.h"
#include "support/testSupport.h"
#include <QList>

// Shared by the subtitle renderer's tests.
namespace renderSubTest {

// A progress bar that remembers every value it was given.
class recordingBar : public iProgressBar {
public:
    int32_t Max() const override { return max_; }
    void setMax(int32_t value) override { max_ = value, maxima.append(float(value)); }
    int32_t Value() const override { return value_; }
    void setValue(int32_t value) override { value_ = value, values.append(float(value)); }

    QList<float> maxima;
    QList<float> values;

private:
    int32_t max_ = 100;
    int32_t value_ = 0;
};

// The program state the renderer reads, for the length of a test: the main log with the SUBTITLE
// and GDI categories on, an empty settings store (so a new subtitle has the built-in style) and a
// blank project.
class programState {
public:
    programState()
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folder_.file("vorlan.log"), false, false);
        debugLog = std::make_unique<clsDebug>();
        debugLog->setDebugMode(clsDebug::SUBTITLE | clsDebug::GDI);
        configuration = std::make_unique<clsConfiguration>();
        project = std::make_unique<clsProject>();
    }
    ~programState()
    {
        project.reset();
        configuration.reset();
        debugLog.reset();
        mainLog.reset();
    }
    QString logText() const { return QString::fromUtf8(testSupport::readBytes(folder_.file("vorlan.log"))); }
    QString file(const QString& name) const { return folder_.file(name); }

private:
    testSupport::TempFolder folder_;
};

}

#pragma once
#include "core/clsCPUDetect.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modPower.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include "support/testSupport.h"
#include <QDir>
#include <QStringList>
#include <vector>

// What the encoding tests share: a progress window, error window, main window and power actions
// that only record, and a blank project whose destination is a fresh folder.
namespace encodeTest {

class recordingBar : public iProgressBar {
public:
    int32_t Max() const override { return max; }
    void setMax(int32_t newMax) override { max = newMax; }
    int32_t Value() const override { return value; }
    void setValue(int32_t newValue) override
    {
        value = newValue;
        values.push_back(newValue);
    }
    int32_t max = 100;
    int32_t value = 0;
    std::vector<int32_t> values;
};

class recordingProgressWindow : public iProgressWindow {
public:
    void Setup() override { calls << QStringLiteral("Setup"); }
    void resetStatus() override { calls << QStringLiteral("resetStatus"); }
    void setStatus(const QString& message) override
    {
        status = message;
        statuses << message;
    }
    void setSubStatus(const QString& message) override
    {
        subStatus = message;
        subStatuses << message;
    }
    void Advance() override { calls << QStringLiteral("Advance"); }
    void showBar(bool visible) override { calls << (visible ? QStringLiteral("showBar") : QStringLiteral("hideBar")); }
    void Finish() override { calls << QStringLiteral("Finish"); }
    void Show() override { calls << QStringLiteral("Show"); }
    void Refresh() override { ++refreshes; }
    iProgressBar& prgBar() override { return bar; }
    QString lblPrct() const override { return percent; }
    void setLblPrct(const QString& text) override
    {
        percent = text;
        percents << text;
    }
    int whenDoneAction() const override { return whenDone; }
    void stopElapsed() override { calls << QStringLiteral("stopElapsed"); }

    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    recordingBar bar;
    QStringList calls, statuses, subStatuses, percents;
    QString status, subStatus, percent;
    int refreshes = 0;
    int whenDone = 0;
};

class recordingErrorWindow : public iEncodeErrorWindow {
public:
    void Setup(const QString& error) override { errors << error; }
    void showModal() override { ++shown; }
    QStringList errors;
    int shown = 0;
};

// Keep-awake and end actions as they were asked for; nothing reaches the system.
class recordingPower : public iPowerActions {
public:
    void keepAwake(bool on) override { actions << (on ? QStringLiteral("awake") : QStringLiteral("asleep")); }
    void powerOff() override { actions << QStringLiteral("powerOff"); }
    void reboot() override { actions << QStringLiteral("reboot"); }
    void standBy() override { actions << QStringLiteral("standBy"); }
    QStringList actions;
};

// While it lives: a main log, settings, CPU facts and a blank project whose destination is
// destination(), with the recording windows and power actions installed.
class encodeFixture {
public:
    encodeFixture()
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folder_.file(QStringLiteral("main.log")), false, false);
        configuration = std::make_unique<clsConfiguration>();
        cpuInfo = std::make_unique<clsCPUDetect>();
        project = std::make_unique<clsProject>();
        project->destinationDir = folder_.path() + QStringLiteral("dest");
        QDir().mkpath(project->destinationDir);
        frmProgress::install(&progress);
        frmEncodeError::install(&errorWindow);
        modPower::install(&power);
    }
    ~encodeFixture()
    {
        modPower::install(nullptr);
        frmEncodeError::install(nullptr);
        frmProgress::install(nullptr);
        project.reset();
        cpuInfo.reset();
        configuration.reset();
        mainLog.reset();
    }
    QString destination() const { return project->destinationDir + u'/'; }
    QString folder() const { return folder_.path(); }

    recordingProgressWindow progress;
    recordingErrorWindow errorWindow;
    recordingPower power;

private:
    testSupport::TempFolder folder_;
};

// While it lives the run's budget and duration are fixed figures and its stages are whatever the
// test puts into stages(); afterwards the run's routines are as they were.
class testRoutines {
public:
    testRoutines() : saved_(modEncode::runRoutines())
    {
        modEncode::runRoutines().budget = [] {
            auto budget = Dictionary::create();
            budget->Add(QStringLiteral("discSize"), int32_t(4596736));
            budget->Add(QStringLiteral("sizeUsed"), int32_t(4405104));
            budget->Add(QStringLiteral("avgBitRate"), int32_t(4676));
            return budget;
        };
        modEncode::runRoutines().duration = [] { return 5400.5f; };
    }
    ~testRoutines() { modEncode::runRoutines() = saved_; }
    std::array<modEncode::encodeStage, 8>& stages() { return modEncode::runRoutines().stages; }

private:
    modEncode::encodeRoutines saved_;
};

}

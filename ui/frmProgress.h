#pragma once
#include "encode/modEncodeWindows.h"
#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class ctlSeparator;

namespace frmProgress {

// The difference of two readings of the 32-bit millisecond tick, taken unsigned, so that the
// tick's wrap to 0 after 49.7 days does no harm.
uint32_t tickDifference(uint32_t now, uint32_t last);
// The system's millisecond tick, cut to 32 bits.
uint32_t tickCount();

// The bar of the progress window as the code below the windows moves it.
class barControl : public iProgressBar {
public:
    explicit barControl(QProgressBar* bar) : bar_(bar) {}
    float Max() const override { return max_; }
    void setMax(float newMax) override;
    float Value() const override { return value_; }
    void setValue(float newValue) override;

private:
    void show();
    QProgressBar* bar_;
    float max_ = 100;
    float value_ = 0;
};

// The window of an encoding run: the seven parts of the run as icons, the status lines, the bar
// with its percentage and speed, the elapsed time, and the user's Abort, tray, game, priority and
// end-action choices. It only sets flags and window state; the run reads them.
class Window : public QWidget, public iProgressWindow {
    Q_OBJECT
public:
    // Places in pixels.
    static constexpr int iconLeft = 36, iconTop = 48, iconStep = 36, iconSize = 16, labelLeft = 68;
    static constexpr int barLeft = 24, barTop = 308, barWidth = 385, barHeight = 21;
    static constexpr int columnGap = 24;

    Window();

    void Setup() override;
    void resetStatus() override;
    void setStatus(const QString& message) override;
    void setSubStatus(const QString& message) override;
    void Advance() override;
    void showBar(bool visible) override;
    void Finish() override;
    void Show() override;
    void Refresh() override;
    iProgressBar& prgBar() override { return bar_; }
    QString lblPrct() const override { return percentText_; }
    void setLblPrct(const QString& text) override;
    int whenDoneAction() const override;
    void stopElapsed() override;

    // The program's own close at shut-down; every other request to close is refused.
    void unload();
    // The pictures of a finished part and of the part in progress.
    const QPixmap& iconDone() const { return iconDone_; }
    const QPixmap& iconBusy() const { return iconBusy_; }
    // The toolbar's button of a 1-based index, separators counted.
    QAction* toolbarButton(int index) const;

    QLabel* imgTop;
    std::array<QLabel*, 7> imgProgress;
    QLabel* lblPrepare;
    QLabel* lblEncVideo;
    QLabel* lblEncAudio;
    QLabel* lblCombine;
    QLabel* lblAddSubs;
    QLabel* lblAuthor;
    QLabel* lblFinalize;
    QProgressBar* prgBarControl;
    QLabel* lblPrctControl;
    QLabel* lblStatus;
    QLabel* lblSubStatus;
    ctlSeparator* ctlSeparator1;
    QToolBar* tlbActions;
    QLabel* lblProcPriority;
    QComboBox* cmbPriority;
    QLabel* lblWhenDone;
    QComboBox* cmbWhenDone;
    QLabel* lblElapsed;
    QPushButton* cmdClose;
    QTimer* tElapsed;
    QSystemTrayIcon* Tray;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildStages();
    void buildStatus();
    void buildActions();
    void layOutColumns();
    void updateCaption();
    void abortEncoding();
    void minimizeToTray();
    void restoreFromTray();
    void tick();
    void toolbarClick(QAction* button);
    void priorityClick(int position);
    void closeClick();

    barControl bar_;
    QPixmap iconDone_;
    QPixmap iconBusy_;
    QString percentText_;
    int16_t stageIndex_ = 0;
    int16_t audioSkip_ = 0;
    int64_t elapsedMs_ = 0;
    uint32_t lastTick_ = 0;
    bool unloading_ = false;
};

// The one instance, loaded with the other windows at start-up.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmProgress

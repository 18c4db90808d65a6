#pragma once
#include "encode/modEncodeWindows.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ctlFancyList;

namespace frmMain {

// The disc-size meter at the main window's left edge: a bar that fills from the bottom, kept in a
// back buffer that repaints only copy.
class meterBox : public QWidget {
    Q_OBJECT
public:
    explicit meterBox(QWidget* parent);
    // Draws the share (0 to 100) in the full or the not-full colours.
    void drawMeter(float usedPercent, bool full);
    const QImage& backBuffer() const { return buffer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage buffer_;
};

// The program's main window: the main toolbar, the title list with its edit toolbar, the disc-size
// meter, the project information and the destination folder. Closing it ends the program.
class Window : public QWidget, public iMainWindow {
    Q_OBJECT
public:
    // The spacing the layout keeps, in pixels: the list's left edge, the meter's left and width.
    static constexpr int listLeft = 52, meterLeft = 12, meterWidth = 33;
    // The frame that the settings' outer size counts: 3 pixels each side, a caption of 19.
    static constexpr int frameWidth = 6, frameHeight = 25;

    Window();

    // The gate in front of the encoding run: checks the project and its destination, asks where
    // going on is risky, empties and creates the destination and starts the run.
    void startEncode();
    // Runs the project settings dialog, then shows the project as it now is.
    void editProjectSettings();
    // Runs the menu settings dialog, made ready for the project.
    void editMenuSettings();
    void showAbout();
    // Rebuilds the list, the meter, the project information and the destination box from the project.
    void refreshTitleList();
    // Adds one file as a new title; false tells a batch to stop.
    bool addFileAsTitle(const QString& path);
    // The files in order until one stops the batch; then the list is rebuilt.
    void addFiles(const QStringList& files);
    void addTitles();
    void editSelectedTitle();
    void removeSelectedTitle();
    // A step of 0 takes ten places when Shift is held at the command, else one.
    void moveTitleUp(int step = 0);
    void moveTitleDown(int step = 0);
    void toggleCompactList();
    void updateSizeMeter();
    void drawSizeMeter();
    void newProject();
    void openProject();
    void saveProject();
    void openUpdatePage();
    void openGuide();
    void browseDestFolder();

    // The placement in the settings' twips (outer frame) and state: 0 normal, 2 maximized.
    void setPlacement(float left, float top, float width, float height, int32_t state);
    void placement(float& left, float& top, float& width, float& height, int32_t& state) const;
    // Lays the window's controls out for its inner size.
    void layoutControls();

    void Show() override;
    void Hide() override { hide(); }
    // True while a close of the window ends the program.
    bool isClosing() const { return closing_; }

    QToolBar* tlbMain;
    QToolBar* tlbEditFunctions;
    ctlFancyList* flTitles;
    meterBox* picMeter;
    QLabel* lblPercentage;
    QLabel* lblProjectInfo;
    QLabel* lblDestFolder;
    QLineEdit* txtDestFolder;
    QPushButton* cmdBrowseDestFolder;
    // The toolbars' buttons by their index (separators counted, from 1).
    QAction* mainButton(int index) const;
    QAction* editButton(int index) const;

    bool compactList = false;
    float usedPercent = 0;
    bool discFull = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The window's parts, built in this order: the main toolbar, the title list, the edit column
    // beside it, the disc-size meter, the project information under the edit column and the
    // destination folder.
    void buildMainToolbar();
    void buildTitleList();
    void buildEditColumn();
    void buildMeter();
    void buildProjectInfo();
    void buildDestination();
    void setCaption();
    void listKeyUp(int key, bool shift);
    int moveStep(int step) const;
    // The project file's path as it is stored: ".vlproj" appended when the name lacks it.
    QString projectFileName(const QString& chosen, bool& appended) const;

    bool closing_ = false;
    // The placement last given, and the window's geometry it made.
    struct {
        float left = 0, top = 0, width = 0, height = 0;
        QRect geometry;
    } placed_;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

// The main window's destination folder is refused when it is none of its own: empty or relative, the
// file-system root, a mount root, the home, documents or desktop folder, or a folder of the
// program (appPath, dataPath, tempPath).
bool isSharedFolder(const QString& folder);
// The meter's share of the disc in percent: used / disc, at most 100; a disc of no size is full.
float usedShare(double sizeUsed, double discSize);
// The update page's address for a version: websiteAddress/update.php?v=<major><minor>&b=<revision>.
QString updateAddress(int major, int minor, int revision);

} // namespace frmMain

#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace frmTitle {

class Window;

// The title dialog's Chapters page: chapters by interval, by count and on every video source, the
// three stored as defaults or copied to every title.
class chaptersPage : public QWidget {
    Q_OBJECT
public:
    explicit chaptersPage(Window& frame);

    // Fills the page from the edited title.
    void showChapterSettings();

    QCheckBox* chkChapterInterval;
    QComboBox* cmbChapterInterval;
    QCheckBox* chkChapterCount;
    QComboBox* cmbChapterCount;
    QCheckBox* chkChaptersSource;
    QPushButton* cmdUseDefault;
    QPushButton* cmdAllChapters;

private:
    void connectControls();
    void chapterBoxToggled(QCheckBox* box, QComboBox* combo, const QString& setting, int32_t& value);
    void chapterTextCheck(QComboBox* combo, int32_t& value, int32_t upper);
    void useAsDefault();
    void applyToAll();

    Window& frame;
};

}

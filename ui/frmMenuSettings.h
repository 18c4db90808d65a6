#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class clsMenuTemplate;
class ctlFancyList;

namespace frmMenuSettings {

// The menu template chooser: "None" or one of the templates found at start-up, with its author,
// description, rights notice and example picture, and the three menu options. Setup loads it from
// the project; the caller then shows it modally. Accept writes the choice into the project, Cancel
// writes nothing; Preview steps aside for the menu preview and comes back.
class Window : public QDialog {
    Q_OBJECT
public:
    static constexpr int exampleWidth = 304, exampleHeight = 229;

    // Lists the templates; a missing templates folder raises path not found (76).
    Window();
    ~Window() override;
    void Setup();

    ctlFancyList* flTemplates;
    QPushButton* cmdPreview;
    QLabel* picExample;
    QLabel* lblAuthor;
    QLabel* lblDescription;
    QLabel* lblCopyrights;
    QCheckBox* chkMenuAutoPlay;
    QCheckBox* chkShowSubFirst;
    QCheckBox* chkShowAudioFirst;
    QPushButton* cmdCancel;
    QPushButton* cmdAccept;

protected:
    // Esc and a close of the window are Cancel.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void templatesClick();
    void showTemplate(const QString& name);
    void clearTemplate(const QString& description);
    void accept() override;
    void preview();

    QString templateName_;
    QString templatePath_;
    std::unique_ptr<clsMenuTemplate> template_;
};

// The one instance, loaded with the other windows at start-up.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmMenuSettings

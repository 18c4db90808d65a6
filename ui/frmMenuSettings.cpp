/*
 * Lets the user choose a menu template and three menu options for the open project. The
 * constructor builds the controls and fills the list, "None" in row 0 and the template names after
 * it, so the global project must exist by then. Setup copies the project's values into the
 * controls before the dialog is shown; selecting a row then fills the panel beside the list from
 * the template file. The project is written in accept alone, so Cancel just ends the modal run.
 * The preview hides the dialog, runs its own window modally and brings the dialog back.
 */
#include "ui/frmMenuSettings.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "render/clsMenuTemplate.h"
#include "render/modRenderMenu.h"
#include "ui/ctlFancyList.h"
#include "ui/frmMenuPreview.h"
#include "ui/modModal.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace frmMenuSettings {

std::unique_ptr<Window> window;

namespace {
constexpr long pathNotFound = 76;

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Measured after the bold font is set, so the height belongs to the font that is drawn.
    label->setGeometry(x, y, 209, label->fontMetrics().height());
    return label;
}

QLabel* wrapped(QWidget* parent, int x, int y, int width, int height)
{
    auto* label = new QLabel(QStringLiteral("-"), parent);
    // The author, description and rights texts come out of template files; as plain text, angle
    // brackets in them are shown as typed and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(x, y, width, height);
    return label;
}

// A check box as wide as its caption needs, at least the given width.
QCheckBox* option(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(x, y, std::max(width, box->sizeHint().width()), 21);
    return box;
}
}

Window::Window()
{
    setObjectName(QStringLiteral("frmMenuSettings"));
    setWindowTitle(QStringLiteral("Menu Settings"));
    // No control box: Accept and Cancel end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Set before the children are made: caption and option size themselves from the font they
    // inherit at that moment.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);
    setFixedSize(761, 353);

    flTemplates = new ctlFancyList(this);
    flTemplates->setGeometry(12, 12, 197, 229);
    cmdPreview = new QPushButton(QStringLiteral("Preview"), this);
    cmdPreview->setGeometry(12, 248, 197, 25);
    picExample = new QLabel(this);
    picExample->setGeometry(220, 12, exampleWidth, exampleHeight);
    picExample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picExample->setAutoFillBackground(true);
    picExample->setBackgroundRole(QPalette::Dark);
    caption(this, QStringLiteral("Author"), 540, 20);
    caption(this, QStringLiteral("Description"), 540, 76);
    caption(this, QStringLiteral("Copyrights"), 540, 152);
    lblAuthor = wrapped(this, 540, 40, 209, 29);
    lblDescription = wrapped(this, 540, 96, 209, 49);
    // The rights notice runs on down to the buttons: at this font a notice of five lines needs it.
    lblCopyrights = wrapped(this, 540, 172, 209, 132);
    chkMenuAutoPlay = option(this, QStringLiteral("Auto-play menu"), 228, 252, 125);
    chkShowSubFirst = option(this, QStringLiteral("Show subtitle menu first"), 368, 252, 157);
    chkShowAudioFirst = option(this, QStringLiteral("Show audio menu first"), 368, 276, 157);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(440, 316, 149, 25);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setGeometry(600, 316, 149, 25);
    cmdAccept->setDefault(true);

    // Connected before the list is filled, so a Click raised by the selection at the end of the
    // constructor already finds its handler.
    connect(flTemplates, &ctlFancyList::Click, this, &Window::templatesClick);
    connect(cmdPreview, &QPushButton::clicked, this, &Window::preview);
    connect(cmdCancel, &QPushButton::clicked, this, &Window::reject);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::accept);

    flTemplates->setItemHeight(24);
    flTemplates->setPadding(4);
    flTemplates->setThumbnails(false);
    const QString folder = appPath + QStringLiteral("templates/");
    // A throw here leaves the constructor, so Load does not assign the window.
    if (!QFileInfo(folder).isDir())
        throw clsError(pathNotFound, appProjectName, QStringLiteral("Path not found: ") + folder);
    // Row 0 must stay "None": templatesClick takes index 0 as no template and looks up a file for
    // every higher row.
    flTemplates->addItem(QStringLiteral("None"));
    // The list is filled here and not again in Setup, using the project's WideMenu as it stands at
    // construction.
    for (const QString& name : modRenderMenu::listTemplates(project->WideMenu))
        flTemplates->addItem(name);
    flTemplates->setSelectedItem(0);
}

Window::~Window() = default;

void Window::Setup()
{
    chkMenuAutoPlay->setChecked(project->menuAutoPlay);
    chkShowSubFirst->setChecked(project->menuShowSubtitleFirst);
    chkShowAudioFirst->setChecked(project->menuShowAudioFirst);
    // Row 0 is the fallback: when the project names a template that is not in the list, the loop
    // below finds no match and "None" stays selected.
    if (flTemplates->Count() > 0)
        flTemplates->setSelectedItem(0);
    for (int32_t i = 0; i < flTemplates->Count(); ++i)
        if (flTemplates->itemText(i) == project->menuTemplateName) {
            flTemplates->setSelectedItem(i);
            break;
        }
}

// Serves both "None" and an unreadable file; the description field carries the reason in the
// second case. Preview is switched off because there is no template to build menus from.
void Window::clearTemplate(const QString& description)
{
    picExample->clear();
    lblAuthor->setText(QStringLiteral("-"));
    lblDescription->setText(description);
    lblCopyrights->setText(QStringLiteral("-"));
    cmdPreview->setEnabled(false);
}

void Window::templatesClick()
{
    const int32_t selected = flTemplates->selectedItem();
    // With nothing selected the list is sent back to row 0 and this call ends without touching the
    // panel.
    if (selected < 0) {
        flTemplates->setSelectedItem(0);
        return;
    }
    if (selected == 0)
        clearTemplate(QStringLiteral("-"));
    else
        showTemplate(flTemplates->itemText(selected));
}

// The texts are read before the picture, and the two failures differ: an unreadable template
// empties the panel and disables Preview, while a missing example costs the picture alone.
void Window::showTemplate(const QString& name)
{
    templateName_ = name;
    templatePath_ = modRenderMenu::templateFile(name, project->WideMenu);
    template_ = std::make_unique<clsMenuTemplate>();
    try {
        template_->openFrom(templatePath_);
    } catch (const clsError& error) {
        // The selection runs inside Setup as well: the reason goes to the log, the dialog says it.
        mainLog->Add(QStringLiteral("Menu template ") + templatePath_ + QStringLiteral(" could not be read: ") +
                         error.message(),
                     0);
        clearTemplate(QStringLiteral("The template file could not be read."));
        return;
    }
    cmdPreview->setEnabled(true);
    lblAuthor->setText(template_->Author);
    lblDescription->setText(template_->Description);
    lblCopyrights->setText(template_->Copyrights);
    clsGDIImage example;
    // Stays false when openFrom throws, so a thrown error and a plain failure both end in the
    // clear below.
    bool loaded = false;
    try {
        loaded = example.openFrom(modRenderMenu::examplePicture(name, project->WideMenu));
    } catch (const clsError&) {
        // A template without its example is shown without a picture.
    }
    if (loaded && !example.hDC().isNull())
        picExample->setPixmap(QPixmap::fromImage(example.hDC()));
    else
        picExample->clear();
}

void Window::accept()
{
    // Row 0 is stored by its text, "None", which Setup matches again in the list next time.
    const QString name = flTemplates->selectedText();
    const uint8_t autoPlay = chkMenuAutoPlay->isChecked(), subFirst = chkShowSubFirst->isChecked(),
                  audioFirst = chkShowAudioFirst->isChecked();
    // All four are kept in the project file.
    if (name != project->menuTemplateName || autoPlay != project->menuAutoPlay ||
        subFirst != project->menuShowSubtitleFirst || audioFirst != project->menuShowAudioFirst)
        project->Modified = true;
    // Assigned after the comparison above; the other way round nothing would differ and Modified
    // would not be raised. An unchanged choice leaves Modified as it was, so earlier unsaved
    // changes stay marked.
    project->menuTemplateName = name;
    project->menuAutoPlay = autoPlay;
    project->menuShowSubtitleFirst = subFirst;
    project->menuShowAudioFirst = audioFirst;
    modModal::endModal(this);
}

void Window::reject() { modModal::endModal(this); }

void Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    reject();
}

void Window::preview()
{
    if (project->Titles.Count() == 0) {
        frmDialog::Display(QStringLiteral("There are no titles present in your project to generate a preview with."), 0x41);
        return;
    }
    // The events are processed so that the dialog really leaves the screen before the rendering
    // keeps this thread busy.
    hide();
    QCoreApplication::processEvents();
    frmStatus::setStatus(QStringLiteral("Rendering menus..."));
    const QString path = modRenderMenu::templateFile(flTemplates->selectedText(), project->WideMenu);
    try {
        // Builds the menus and may throw. The status window then has to go before the message
        // appears, and the dialog returns with its choices untouched.
        frmMenuPreview::window->Setup(path);
    } catch (const clsError& error) {
        frmStatus::Hide();
        frmDialog::Display(error.message(), 0x11);
        show();
        return;
    }
    frmStatus::Hide();
    modModal::showModal(frmMenuPreview::window.get());
    // Back to this dialog's own run, as the user left it.
    show();
}

void Load()
{
    // Logged before the construction, so the log names this window if its constructor throws.
    mainLog->Add(QStringLiteral("Loading frmMenuSettings..."), 0);
    window = std::make_unique<Window>();
}

void Unload() { window.reset(); }

} // namespace frmMenuSettings

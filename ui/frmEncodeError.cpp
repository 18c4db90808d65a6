/*
 * Shows why an encoding run failed, together with the logs that the run left in the destination
 * folder. Setup fills in the message, lists the logs and loads one; after that showLog loads
 * whichever log the user picks. showModal only places and runs the window, so Setup has to come
 * first. Load registers the window as the one for encode errors, and Unload withdraws it before
 * destroying it.
 */
#include "ui/frmEncodeError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modDestinationFiles.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "ui/dialogControls.h"
#include "ui/modModal.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace frmEncodeError {

std::unique_ptr<Window> window;

namespace {

// Places in pixels (the window's twips divided by 15); the labels are a little taller than that
// for the fonts here.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* control = new QLabel(text, parent);
    control->setGeometry(left, top, width, height);
    // Plain text keeps a "<" in an error message or path as it is; QLabel would otherwise try to
    // detect markup.
    control->setTextFormat(Qt::PlainText);
    control->setWordWrap(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return control;
}

}

Window::Window()
{
    // A caption without a close box or system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Vorlan Error"));
    setFixedSize(561, 405);
    setModal(true);

    imgIcon = new QLabel(this);
    imgIcon->setGeometry(16, 16, 32, 32);
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    lblMessage = label(this, QStringLiteral("An error occured during the encoding process"), 60, 10, 489, 18);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    lblError = label(this, QString(), 60, 28, 489, 36);
    // The copy button takes only the log, so the message itself can be selected with the mouse.
    lblError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1 = label(this,
                   QStringLiteral("Below you can find a log file which provides details as to how the error might have ocurred."),
                   60, 64, 489, 32);
    cmbLogs = new QComboBox(this);
    cmbLogs->setGeometry(12, 96, 181, 23);
    rtfLog = new QPlainTextEdit(this);
    rtfLog->setGeometry(12, 124, 537, 233);
    rtfLog->setReadOnly(true);
    rtfLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdCopy = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    cmdCopy->setGeometry(12, 368, 137, 25);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setGeometry(412, 368, 137, 25);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused Copy button
    // would then take Enter. With both switched off, Close stays the default.
    cmdCopy->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    cmdClose->setDefault(true);

    // activated comes only from a choice by the user, not from setCurrentIndex, which is why Setup
    // calls showLog itself.
    connect(cmbLogs, &QComboBox::activated, this, &Window::showLog);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(rtfLog->toPlainText()); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { modModal::endModal(this); });
}

void Window::Setup(const QString& error)
{
    lblError->setText(error);
    // Kept so that showLog reads from the folder the list was made from, even if the project's
    // destination changes later.
    folder_ = project ? project->destinationDir : QString();
    cmbLogs->clear();
    rtfLog->clear();
    // The real names: on a case-sensitive disk a name changed in case loads nothing.
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files)
        if (modDestinationFiles::isRunLog(file.fileName()))
            cmbLogs->addItem(file.fileName());
    if (cmbLogs->count() == 0)
        return;
    // findText gives -1 when there is no error report; the first log in name order is then shown.
    const int report = cmbLogs->findText(QStringLiteral("errorlog.txt"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbLogs->setCurrentIndex(report >= 0 ? report : 0);
    showLog(cmbLogs->currentIndex());
}

void Window::showLog(int index)
{
    // Emptied before loading, so a log that fails to load does not leave the previous one standing
    // under its name.
    rtfLog->clear();
    if (index < 0)
        return;
    try {
        clsTextFile file;
        if (file.fileOpen(folder_ + u'/' + cmbLogs->itemText(index), 0))
            rtfLog->setPlainText(file.readAll());
    } catch (...) {
        // A log that cannot be loaded leaves the box empty; the list and the buttons stay usable.
    }
    rtfLog->moveCursor(QTextCursor::Start);
}

void Window::showModal()
{
    dialogControls::centreOnScreen(this, size());
    modModal::showModal(this);
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmEncodeError..."), 0);
    window = std::make_unique<Window>();
    install(window.get());
}

void Unload()
{
    // Withdrawn first, so the registered pointer does not outlast the window.
    install(nullptr);
    window.reset();
}

}

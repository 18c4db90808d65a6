/*
 * Fills a check list with the audio streams of one source and turns the ticks into a dictionary.
 * Setup must come first: it rebuilds the list and starts Tracks empty. Accept then collects the
 * ticked entries, while endEmpty discards them, and both finish through modModal::endModal, so the
 * caller reads Tracks after the modal run.
 */
#include "ui/frmSelectTrack.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "model/clsSource.h"
#include "ui/modModal.h"
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace frmSelectTrack {

std::unique_ptr<Window> window;

// The number shown is p + 1, and p counts every stream of the source: with video at position 0,
// the first audio stream reads "Track 2".
QString streamText(const Dictionary& info, int32_t p)
{
    return QStringLiteral("Track ") + QString::number(p + 1) + QStringLiteral(", ") + info.Item(QStringLiteral("Compression")).toText() +
           QStringLiteral(", ") + QString::number(info.Item(QStringLiteral("bitRate")).toLong()) + QStringLiteral(" Kbit\\s, ") +
           QString::number(info.Item(QStringLiteral("Channels")).toLong()) + QStringLiteral(" channels, ") +
           modStrings::durationText(info.Item(QStringLiteral("Duration")).toSingle());
}

Window::Window(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Select audio track(s)"));
    lblSource = new QLabel(QStringLiteral("Filename"), this);
    QFont bold = lblSource->font();
    bold.setBold(true);
    lblSource->setFont(bold);
    lblSource->setGeometry(12, 10, 400, 18);
    lblDesc = new QLabel(QStringLiteral("Please select one or more audio tracks you wish to add."), this);
    lblDesc->setGeometry(12, 30, 400, 18);
    lstTracks = new QListWidget(this);
    lstTracks->setGeometry(12, 54, 400, 130);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    // The button ends at x = 412, flush with the right edge of the list (12 + 400).
    cmdAccept->setGeometry(412 - 137, 194, 137, 25);
    cmdAccept->setDefault(true);
    cmdAccept->setAutoDefault(true);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::Accept);
    setFixedSize(424, 231);
}

bool Window::Setup(const std::shared_ptr<clsSource>& Source)
{
    lstTracks->clear();
    // A new dictionary instead of a cleared one, so a caller still holding the last result keeps
    // it intact.
    Tracks = Dictionary::create();
    for (int32_t p = 0; p < Source->streamCount(); ++p) {
        const std::shared_ptr<Dictionary> info = Source->streamInfo(p);
        if (info->Item(QStringLiteral("Type")).toLong() != streamType::audio)
            continue;
        auto* entry = new QListWidgetItem(streamText(*info, p), lstTracks);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
        // Rows and stream positions differ once a stream is skipped: for video, audio, audio the
        // rows 0 and 1 carry 1 and 2.
        entry->setData(Qt::UserRole, p);
    }
    lblSource->setText(QFileInfo(Source->fileName()).fileName());
    if (lstTracks->count() > 0) {
        lstTracks->setCurrentRow(0);
        return true;
    }
    frmDialog::Display(QStringLiteral("There are no audio tracks in the file or the audio tracks found are not supported."), 0x21);
    return false;
}

void Window::Accept()
{
    // With nothing ticked the result is empty, the same as after Esc.
    Tracks = Dictionary::create();
    for (int i = 0; i < lstTracks->count(); ++i) {
        const QListWidgetItem* entry = lstTracks->item(i);
        if (entry->checkState() == Qt::Checked)
            Tracks->Add(QString::number(entry->data(Qt::UserRole).toInt()), entry->text());
    }
    modModal::endModal(this);
}

void Window::endEmpty()
{
    Tracks = Dictionary::create();
    modModal::endModal(this);
}

void Window::closeEvent(QCloseEvent* event)
{
    // The event is refused so that Qt does not close the window itself; endEmpty ends the modal
    // run.
    event->ignore();
    endEmpty();
}

// A plain QWidget lacks QDialog's handling of Enter and Esc, so both keys are served here.
void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        endEmpty();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Accept();
    else
        QWidget::keyPressEvent(event);
}

void Load(QWidget* owner)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Loading frmSelectTrack..."), 0);
    window = std::make_unique<Window>(owner);
}

void Unload() { window.reset(); }

}

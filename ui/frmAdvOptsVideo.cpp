/*
 * Lays out a fixed-size modal dialog of video options at absolute positions, with help icons
 * placed from the geometry of the controls they explain. The dialog keeps no copy of the options:
 * the values live in its public controls, to be filled and read from outside. Typed overscan sizes
 * are checked at each text change. The button, Esc and a window close all go through Accept, which
 * leaves the values as they stand.
 */
#include "ui/frmAdvOptsVideo.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "ui/dialogControls.h"
#include "ui/modModal.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace frmAdvOptsVideo {

std::unique_ptr<Window> window;

namespace {
using dialogControls::checkBox;

helpIcon* helpAfter(QWidget* control, const QString& text)
{
    auto* icon = new helpIcon(text, control->parentWidget());
    // The control needs its final position and size by now, since the icon is placed once and
    // doesn't follow it. right() is the control's last pixel column, so 5 pixels stay clear
    // between the two.
    icon->move(control->geometry().right() + 6, control->geometry().center().y() - 12);
    return icon;
}
} // namespace

Window::Window()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Advanced video options"));
    // Set before the children are made: they inherit the font, and the labels measure their text
    // with it in adjustSize.
    setFont(dialogControls::dialogFont());

    chkPSNR = checkBox(this, QStringLiteral("Log PSNR values"), 16, 16);
    chkHalfRes = checkBox(this, QStringLiteral("Half horizontal resolution"), 16, 48);
    chkDeinterlace = checkBox(this, QStringLiteral("Deinterlace source"), 16, 80);
    chkMPEG2Copy = checkBox(this, QStringLiteral("Copy MPEG-2 streams"), 16, 112);
    chkPulldown = checkBox(this, QStringLiteral("Apply 2:3 pulldown"), 16, 144);
    chkOverscanBorders = checkBox(this, QStringLiteral("Add overscan borders"), 212, 16);

    txtOverscanSize = new QLineEdit(QStringLiteral("3"), this);
    txtOverscanSize->setGeometry(232, 44, 33, 21);
    udOverScanSize = new ctlUpDown(txtOverscanSize, 1, 30, 1, this);
    auto* percent = new QLabel(QStringLiteral("%"), this);
    // Placed from the up-down control's geometry, so that control has to be made first.
    percent->move(udOverScanSize->geometry().right() + 4, 47);
    percent->adjustSize();

    auto* dcLabel = new QLabel(QStringLiteral("DC precision"), this);
    dcLabel->move(212, 84);
    dcLabel->adjustSize();
    txtDC = new QLineEdit(QStringLiteral("8"), this);
    txtDC->setGeometry(212, 104, 33, 21);
    // Read-only blocks typing but not setText, so code can still change the value. The button
    // colour as base shows that the field takes no typing.
    txtDC->setReadOnly(true);
    QPalette face = txtDC->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Button));
    txtDC->setPalette(face);
    udDC = new ctlUpDown(txtDC, 8, 11, 1, this);

    imgIPSNR = helpAfter(chkPSNR,
        QStringLiteral("Calculates the PSNR (Peak Signal to Noise Ratio). This indicates the objective measurement of "
                       "quality of reconstruction of the video image. The final average is written to vorlan.log in "
                       "the project's destination folder.\r\n\r\nPSNR values range from 0 to 100 dB, where 100 is "
                       "perfect reproduction (impossible to achieve with video compression). Typical values range "
                       "from 40 to 50."));
    imgIHalfRes = helpAfter(chkHalfRes,
        QStringLiteral("This will use half the horizontal resolution normally used for DVDs (352 pixels in width "
                       "instead of 720). This will significantly reduce the quality and allow you to lower the "
                       "bitrate. Subtitles will not work properly with this setting!"));
    imgIMPEG2Copy = helpAfter(chkMPEG2Copy,
        QStringLiteral("This option will copy MPEG-2 video streams instead of re-encoding them.\r\n\r\nONLY use this "
                       "option if you are CERTAIN that your MPEG-2 video streams are MPEG-2 DVD compliant, as well "
                       "as intended for the right target format (NTSC or PAL)."));
    // The box's caption nearly reaches the window's edge: its help stands on the size row.
    imgIOverscanBorders = helpAfter(percent,
        QStringLiteral("Many older TV sets have a so-called overscan area which puts the borders of the image "
                       "outside of view. Enabling this option will add a border to the encoded video so that "
                       "approximately the entire image is displayed on screen."));
    imgIDC = helpAfter(dcLabel,
        QStringLiteral("Discrete Cosine precision. The higher this value, the better the quality, but at the cost "
                       "of bitrate."));

    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setGeometry(236, 176, 137, 25);
    cmdAccept->setDefault(true);

    connect(chkOverscanBorders, &QCheckBox::toggled, txtOverscanSize, &QLineEdit::setEnabled);
    // textChanged, unlike textEdited, also fires when code sets the text, so a value filled in
    // from outside passes the rule too. The initial 3 is set before this connection and doesn't
    // run it.
    connect(txtOverscanSize, &QLineEdit::textChanged, this, [this] { overscanSizeRule(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Accept(); });

    QWidget* order[] = {chkPSNR, imgIPSNR, chkHalfRes, imgIHalfRes, chkDeinterlace, chkMPEG2Copy,
                              imgIMPEG2Copy, chkPulldown, chkOverscanBorders, imgIOverscanBorders,
                              txtOverscanSize, imgIDC, txtDC, cmdAccept};
    // Qt's default tab order is the order of construction, which would put the help icons after
    // the fields. Each call places one control behind its predecessor, so the pairs must run from
    // front to back: 14 controls give 13 links.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The button ends at 236 + 137 = 373 and 176 + 25 = 201, which leaves 12 pixels on the right
    // and below.
    setFixedSize(385, 213);
}

void Window::Accept() { modModal::endModal(this); }

// QDialog calls this for Esc. It discards nothing: edits made before Esc stay in the controls,
// just as after the button.
void Window::reject() { Accept(); }

void Window::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Accept();
}

// Compared in single precision: a text that is no number or below 0.1 becomes 0.1, above 30 becomes
// 30, written as the user reads numbers. The replacement runs the rule again and passes it.
void Window::overscanSizeRule()
{
    // Runs at each keystroke, so a number is judged while it is being typed: a 5 typed after a 4
    // makes 45, which turns into 30 at once.
    dialogControls::holdsNumber(txtOverscanSize, {dialogControls::numberKind::decimal, 0.1f, 30.0f, QString()});
}

void Load()
{
    // The log is used straight away, so mainLog has to exist before this is called.
    mainLog->Add(QStringLiteral("Loading frmAdvOptsVideo..."), 0);
    window = std::make_unique<Window>();
}

void Unload() { window.reset(); }

}

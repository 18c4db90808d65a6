/*
 * Edits a title's name, target aspect, time stamp choice and thumbnail time, and shows the first
 * video's thumbnail. Each control writes to the edited title as soon as it changes; there is no
 * loading flag, so filling the page also runs these handlers, which write back what was just read.
 * Setup and setThumbnailTime load the controls, while drawThumbnail only paints. A new time passes
 * through thumbTimeChanged, which limits it, stores it in the title and then redraws.
 */
#include "ui/frmTitleGeneral.h"
#include "core/modMain.h"
#include "model/clsTitle.h"
#include "render/clsGDIImage.h"
#include "render/modUtilPictures.h"
#include "ui/dialogControls.h"
#include "ui/frmTitle.h"
#include "ui/frmTitlePage.h"
#include "ui/modUtilWindows.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

namespace frmTitle {

using page::infoItem;
using page::label;
using page::placed;

generalPage::generalPage(Window& frame) : QWidget(&frame), frame(frame)
{
    setGeometry(page::left, page::top, page::width, page::height);
    label(this, QStringLiteral("Name"), 12, 16);
    txtName = placed(new QPlainTextEdit(this), 168, 12, 337, 53);
    txtName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtName->setTabChangesFocus(true);
    // In this constructor the plain name frame is the parameter, which the handlers don't capture;
    // this->frame reaches the member, which outlives the call.
    connect(txtName, &QPlainTextEdit::textChanged, this, [this] {
        // The editor separates lines with \n, the title with \r\n. Setup makes the opposite
        // change, so "A\r\nB" is shown on two lines and stored again as "A\r\nB".
        if (this->frame.editedTitle)
            this->frame.editedTitle->Name = txtName->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    });
    label(this, QStringLiteral("Target aspect ratio"), 12, 76);
    cmbAspect = placed(new QComboBox(this), 168, 72, 149, 24);
    cmbAspect->addItems({QStringLiteral("Normal (4:3)"), QStringLiteral("Widescreen (16:9)")});
    // The row number is the stored value: 0 for 4:3, 1 for 16:9. Changing the order of the items
    // would change the meaning of stored titles.
    connect(cmbAspect, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (this->frame.editedTitle && position >= 0)
            this->frame.editedTitle->targetAspect = position;
    });
    imgIAspectRatio = new helpIcon(QStringLiteral("This setting controls the aspect ratio of the resulting video; whether it is "
                                                  "made to fit widescreen TVs (16:9) or regular TVs (4:3). This is autodetected "
                                                  "from the source video's dimensions."),
                                   this);
    imgIAspectRatio->move(320, 72);
    picThumb = placed(new QLabel(this), 12, 116, 256, 192);
    picThumb->setAutoFillBackground(true);
    picThumb->setBackgroundRole(QPalette::Dark);
    label(this, QStringLiteral("Thumbnail time index"), 280, 116);
    dtTimeIndex = placed(new QTimeEdit(this), 280, 136, 93, 24);
    dtTimeIndex->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // A grab per finished entry or arrow step, not per keystroke.
    dtTimeIndex->setKeyboardTracking(false);
    connect(dtTimeIndex, &QTimeEdit::timeChanged, this, &generalPage::thumbTimeChanged);
    chkCopyTS = placed(new QCheckBox(QStringLiteral("Copy timestamps"), this), 284, 280, 137, 21);
    connect(chkCopyTS, &QCheckBox::toggled, this, [this](bool on) {
        if (this->frame.editedTitle)
            this->frame.editedTitle->copyTS = on ? 1 : 0;
    });
    imgICopyTS = new helpIcon(
        QStringLiteral("When enabled, the timestamps present in the original source files will be copied, and not recalculated."), this);
    imgICopyTS->move(424, 280);
}

void generalPage::Setup()
{
    const clsTitle& title = *frame.editedTitle;
    txtName->setPlainText(QString(title.Name).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Every value other than 1 shows as 4:3.
    cmbAspect->setCurrentIndex(title.targetAspect == 1 ? 1 : 0);
    chkCopyTS->setChecked(title.copyTS == 1);
}

// A picker that already shows this time emits no timeChanged, so don't count on this call to draw
// the picture; drawThumbnail does that.
void generalPage::setThumbnailTime() { modUtil::setTimePicker(dtTimeIndex, frame.editedTitle->thumbTimeIndex()); }

// Without an edited title or a video it returns early and leaves the earlier picture in place.
void generalPage::drawThumbnail()
{
    if (!frame.editedTitle || frame.editedTitle->Videos.Count() == 0)
        return;
    const std::shared_ptr<clsVideo> v = frame.editedTitle->Videos.Item(0);
    const std::shared_ptr<clsGDIImage> thumb = v->Thumbnail();
    const clsGDIImage* picture = thumb ? thumb.get() : noThumbnailImage.get();
    // The video's PAR goes in with the label's size, so the picture is fitted to the label with
    // the pixel shape taken into account.
    const std::unique_ptr<clsGDIImage> image = modUtil::letterboxImage(picture, picThumb->width(), picThumb->height(), v->PAR);
    if (image)
        picThumb->setPixmap(QPixmap::fromImage(image->getPicture()));
    else
        picThumb->clear();
}

void generalPage::thumbTimeChanged()
{
    const std::shared_ptr<clsTitle>& title = frame.editedTitle;
    if (!title || title->Videos.Count() == 0)
        return;
    // A grab at the very end gives no frame: the last whole second before it is the latest time.
    const float duration = infoItem(title->Videos.Item(0)->streamInfo(), "Duration").toSingle();
    // A video of 10.4 seconds gives floor(9.4) = 9. One of 0.5 seconds gives floor(-0.5) = -1,
    // which is raised to 0.
    const int32_t limit = std::max(0, static_cast<int32_t>(std::floor(duration - 1)));
    int32_t t = modUtil::getTimePicker(dtTimeIndex);
    if (t >= limit) {
        t = limit;
        // Setting the picker would emit timeChanged and enter this method again; the blocker holds
        // that back until the end of the block. With a limit of 9, an entry of 00:00:30 turns into
        // 00:00:09 and is handled once.
        const QSignalBlocker quiet(dtTimeIndex);
        modUtil::setTimePicker(dtTimeIndex, limit);
    }
    // Stored before the redraw, because drawThumbnail takes no time of its own and asks the video
    // for its current thumbnail.
    title->setThumbTimeIndex(t);
    drawThumbnail();
}

}

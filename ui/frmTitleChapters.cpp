/*
 * Edits three chapter settings of the edited title: an interval in minutes, a chapter count, and a
 * flag for chapters on each video source. In the title, -1 in the interval or count means that the
 * choice is off, and the flag is 1 or 0. Changes reach the title at once through the control
 * signals: a box toggle changes its combo's text, and the text change stores the number.
 * showChapterSettings goes the other way and must run when another title is to be shown. The
 * buttons save the title's values as settings or copy them to the project's titles.
 */
#include "ui/frmTitleChapters.h"
#include "core/clsConfiguration.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "ui/dialogControls.h"
#include "ui/frmTitle.h"
#include "ui/frmTitlePage.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <limits>

namespace frmTitle {

using page::label;
using page::placed;

chaptersPage::chaptersPage(Window& frame) : QWidget(&frame), frame(frame)
{
    setGeometry(page::left, page::top, page::width, page::height);
    chkChapterInterval = placed(new QCheckBox(QStringLiteral("Create chapters every"), this), 24, 16, 166, 25);
    cmbChapterInterval = placed(dialogControls::numberCombo(this), 196, 16, 61, 24);
    cmbChapterInterval->addItems({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
                                  QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90"),
                                  QStringLiteral("120")});
    label(this, QStringLiteral("minutes"), 264, 20);
    chkChapterCount = placed(new QCheckBox(QStringLiteral("Create"), this), 24, 48, 133, 21);
    cmbChapterCount = placed(dialogControls::numberCombo(this), 196, 48, 61, 24);
    cmbChapterCount->addItems({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
                               QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60")});
    label(this, QStringLiteral("chapters"), 264, 52);
    chkChaptersSource = placed(new QCheckBox(QStringLiteral("Create chapters on every video source"), this), 24, 80, 357, 25);
    cmdUseDefault = placed(new QPushButton(QStringLiteral("Use as default"), this), 20, 120, 138, 25);
    cmdAllChapters = placed(new QPushButton(QStringLiteral("Apply to all titles"), this), 160, 120, 138, 25);
    // Connected after the combos are filled, because adding items can change a combo's text and so
    // run the text check.
    connectControls();
}

void chaptersPage::connectControls()
{
    // Skipped while a title is being shown, as a toggle by the user loads the saved default or
    // switches the setting off.
    connect(chkChapterInterval, &QCheckBox::toggled, this, [this] {
        if (!frame.loadingControls && frame.editedTitle)
            chapterBoxToggled(chkChapterInterval, cmbChapterInterval, QStringLiteral("titleChapterInterval"),
                              frame.editedTitle->chapterInterval);
    });
    connect(chkChapterCount, &QCheckBox::toggled, this, [this] {
        if (!frame.loadingControls && frame.editedTitle)
            chapterBoxToggled(chkChapterCount, cmbChapterCount, QStringLiteral("titleChapterCount"), frame.editedTitle->chapterCount);
    });
    // Unlike the box handlers, this one also runs while a title is being shown; it then stores the
    // number that was just read from the title. The upper bound is the largest int32_t, so the
    // later cast can't overflow.
    connect(cmbChapterInterval, &QComboBox::editTextChanged, this, [this] {
        if (frame.editedTitle)
            chapterTextCheck(cmbChapterInterval, frame.editedTitle->chapterInterval, std::numeric_limits<int32_t>::max());
    });
    // A count is held to the range 1 to 200.
    connect(cmbChapterCount, &QComboBox::editTextChanged, this, [this] {
        if (frame.editedTitle)
            chapterTextCheck(cmbChapterCount, frame.editedTitle->chapterCount, 200);
    });
    // Needs no loading flag: showing a title writes back the state just read, 1 as 1 and 0 as 0.
    connect(chkChaptersSource, &QCheckBox::toggled, this, [this](bool on) {
        if (frame.editedTitle)
            frame.editedTitle->chapterOnSource = on ? 1 : 0;
    });
    connect(cmdUseDefault, &QPushButton::clicked, this, &chaptersPage::useAsDefault);
    connect(cmdAllChapters, &QPushButton::clicked, this, &chaptersPage::applyToAll);
}

void chaptersPage::showChapterSettings()
{
    // Keeps the toggle handlers out while the boxes are set, so ticking one here doesn't fetch the
    // saved default.
    frame.loadingControls = true;
    const std::pair<QCheckBox*, QComboBox*> boxes[] = {{chkChapterCount, cmbChapterCount}, {chkChapterInterval, cmbChapterInterval}};
    // Copies, taken before any control changes, so what the text handlers store during the loop
    // can't affect what is shown. The order must match that of boxes.
    const int32_t values[] = {frame.editedTitle->chapterCount, frame.editedTitle->chapterInterval};
    for (int i = 0; i < 2; ++i) {
        const auto [check, combo] = boxes[i];
        // With a count of 10 and an interval of -1, the count box is ticked beside "10", and the
        // interval box is clear beside an empty, disabled combo.
        const bool on = values[i] != -1;
        combo->setEnabled(on);
        check->setChecked(on);
        combo->setEditText(on ? QString::number(values[i]) : QString());
    }
    chkChaptersSource->setChecked(frame.editedTitle->chapterOnSource == 1);
    frame.loadingControls = false;
}
// Ticking doesn't write value directly: the new text sets off chapterTextCheck, which stores it.
// With a saved default of 15 the combo gets "15" and the title gets 15.
void chaptersPage::chapterBoxToggled(QCheckBox* box, QComboBox* combo, const QString& setting, int32_t& value)
{
    if (box->isChecked()) {
        // The setting can be -1, either as the fallback or because it was saved with the box
        // clear. That lies below the lower bound of 1, so the text check treats it like any number
        // typed out of range.
        combo->setEditText(QString::number(configuration->ReadSetting(setting, int32_t(-1)).toLong()));
        combo->setEnabled(true);
    } else {
        combo->setEditText(QString());
        combo->setEnabled(false);
        // Written last, so that -1 stands whatever the text check did when the text was cleared.
        value = -1;
    }
}

void chaptersPage::chapterTextCheck(QComboBox* combo, int32_t& value, int32_t upper)
{
    // The replacement text runs this check again and stores the bound.
    double number = 0;
    // Only text accepted as a whole number from 1 to upper is stored. A count of 250 is replaced
    // by the bound, and the title ends up with 200.
    if (dialogControls::holdsNumber(combo, {dialogControls::numberKind::whole, 1, double(upper), QStringLiteral("1"), true},
                                    &number))
        value = static_cast<int32_t>(number);
}

// Saves what the title holds, not what the controls show, so a setting that is off is saved as -1.
void chaptersPage::useAsDefault()
{
    configuration->WriteSetting(QStringLiteral("titleChapterCount"), frame.editedTitle->chapterCount);
    configuration->WriteSetting(QStringLiteral("titleChapterInterval"), frame.editedTitle->chapterInterval);
    configuration->WriteSetting(QStringLiteral("titleChapterOnSource"), frame.editedTitle->chapterOnSource);
}

void chaptersPage::applyToAll()
{
    // The question is asked unless the setting has been turned to 0; a missing setting counts as
    // 1.
    if (configuration->ReadSetting(QStringLiteral("dialogApplyChapterSettings"), int16_t(1)).toLong() == 1) {
        const int answer = frmDialog::Display(
            QStringLiteral("Are you sure you want to apply these chapter settings to all the titles in the project?"), 0x84, true);
        // This bit of the answer turns the question off for later clicks. It is saved before the
        // refusal is tested, so it is kept with either answer.
        if (answer & 0x20)
            configuration->WriteSetting(QStringLiteral("dialogApplyChapterSettings"), int16_t(0));
        if (answer & 8)
            return;
    }
    // Settings that are off are copied too, as -1, and replace what the other titles had. When the
    // loop meets the edited title it copies the values onto themselves.
    for (const std::shared_ptr<clsTitle>& t : project->Titles) {
        t->chapterCount = frame.editedTitle->chapterCount;
        t->chapterInterval = frame.editedTitle->chapterInterval;
        t->chapterOnSource = frame.editedTitle->chapterOnSource;
    }
}

}

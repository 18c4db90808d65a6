/*
 * Tests the subtitle options dialog through its real controls, with the fixture itself standing in
 * for the message box and the system dialogs. SetUp builds the global log, configuration, project
 * and code tables before it loads the windows, and TearDown takes them down again. A test gets a
 * subtitle from subtitleOf, which also sets the title member, hands both to Setup, changes
 * controls and reads the result from the subtitle. The recorded messages and colour requests show
 * what the dialog asked for.
 */
#include "ui/frmSubtitle.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsSource.h"
#include "model/clsVideo.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "render/clsSubFile.h"
#include "render/modRenderSub.h"
#include "support/testSupport.h"
#include "ui/frmSubPreview.h"
#include "ui/modModal.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include "support/projectFixture.h"
#include <gtest/gtest.h>

namespace {

using testSupport::fourThreeTitle;

// Being both interfaces at once lets a test read what was asked from its own members. The fixture
// is installed by plain pointer, so it has to be taken out again before it is destroyed.
class SubtitleDialog : public ::testing::Test, public iMessageBox, public iSystemDialogs {
protected:
    void SetUp() override
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(dir_.file("vorlan.log"), false, false);
        configuration = std::make_unique<clsConfiguration>();
        project = std::make_unique<clsProject>();
        const QString data = testSupport::programDir() + "data/";
        // The code tables are globals that other tests share; the old ones are kept here and put
        // back in TearDown.
        savedLang_ = langCodes;
        savedPages_ = codePages;
        langCodes = modUtil::loadDictionary(data + "langcodes.txt");
        codePages = modUtil::loadDictionary(data + "codepages.txt");
        commonDialog = std::make_unique<clsCommonDialog>();
        clsCommonDialog::install(this);
        frmDialog::install(this);
        frmSubtitle::Load();
        frmSubPreview::Load();
        // A borrowed pointer: the window belongs to frmSubtitle and is gone after Unload.
        dialog = frmSubtitle::window.get();
    }
    void TearDown() override
    {
        // The windows go first, while the project, configuration and log they were loaded with
        // still exist.
        frmSubtitle::Unload();
        frmSubPreview::Unload();
        frmDialog::install(nullptr);
        clsCommonDialog::install(nullptr);
        commonDialog.reset();
        langCodes = savedLang_;
        codePages = savedPages_;
        project.reset();
        configuration.reset();
        mainLog.reset();
    }
    // Records the text and the flags and answers 1 to whatever is asked, so no test stops to wait
    // for a person.
    int Display(const QString& message, int flags, bool) override
    {
        messages.append(message);
        lastFlags = flags;
        return 1;
    }
    QStringList openFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t,
                         int32_t) override
    {
        return {};
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t,
                     int32_t) override
    {
        return {};
    }
    QString selectFolder(QWidget*, const QString&, const QString&) override { return {}; }
    // Keeps the flags and the colour the dialog proposed. The answer is -1 unless a test sets
    // another, and -1 leaves the colour as it was.
    int32_t getColor(QWidget*, int32_t flags, int32_t defaultCol, std::array<int32_t, 16>&) override
    {
        colourFlags = flags;
        colourAsked = defaultCol;
        return colourAnswer;
    }

    // A title of the target format and a subtitle on an SRT file of the texts.
    std::shared_ptr<clsSubtitle> subtitleOf(const QStringList& texts, int format = 0)
    {
        // Sets the format for the whole project, so a later call with another format also affects
        // subtitles made before it.
        project->targetFormat = format;
        // Replaces the title member as a side effect. Format 0 gives a picture 576 lines high, the
        // other formats 480.
        title = fourThreeTitle(720, format == 0 ? 576 : 480);
        QByteArray srt;
        // Entry i runs for half a second from second 2 * i + 1, so the third goes from
        // 00:00:05,000 to 00:00:05,500 and entries do not overlap. The seconds field holds for up
        // to 30 texts. The text is filled in last, so a percent sign in it is not taken for a
        // placeholder.
        for (int i = 0; i < texts.size(); ++i)
            srt += QString("%1\r\n00:00:%2,000 --> 00:00:%3,500\r\n%4\r\n\r\n")
                       .arg(i + 1).arg(i * 2 + 1, 2, 10, QChar('0')).arg(i * 2 + 1, 2, 10, QChar('0'))
                       .arg(texts[i]).toUtf8();
        // The counter gives each subtitle its own file, so a second one in the same test does not
        // overwrite the first.
        const QString name = dir_.file(QString("s%1.srt").arg(files_++));
        testSupport::writeBytes(name, srt);
        auto subtitle = std::make_shared<clsSubtitle>();
        subtitle->fileName = name;
        // Code page 65001 is UTF-8, which is how the file was written just above.
        subtitle->codePage = 65001;
        return subtitle;
    }

    testSupport::TempFolder dir_;
    frmSubtitle::Window* dialog = nullptr;
    std::shared_ptr<clsTitle> title;
    QStringList messages;
    int lastFlags = 0;
    int colourFlags = 0, colourAsked = 0, colourAnswer = -1;
    int files_ = 0;
    std::shared_ptr<Dictionary> savedLang_, savedPages_;
};

} // namespace

TEST_F(SubtitleDialog, previewBoxesFollowTheTitleHeight)
{
    EXPECT_EQ(dialog->size(), QSize(724, 457));
    // The small box is half the full picture in both directions, and its right edge stays at 712:
    // 328 + 384 and 392 + 320.
    const struct {
        int format;
        QRect box;
        QSize full;
    } cases[] = {{0, QRect(328, 12, 384, 288), QSize(768, 576)}, {1, QRect(392, 12, 320, 240), QSize(640, 480)}};
    for (const auto& c : cases) {
        auto subtitle = subtitleOf({"one", "two", "three"}, c.format);
        dialog->Setup(subtitle, title);
        EXPECT_EQ(dialog->picDisplay->geometry(), c.box);
        EXPECT_EQ(dialog->picDisplay->picture.hDC().size(), c.box.size());
        // The click has to be queued first, because showFullSize does not return until the
        // full-size window is closed.
        QTimer::singleShot(0, [] { QTest::mouseClick(frmSubPreview::window.get(), Qt::LeftButton); });
        dialog->showFullSize();
        EXPECT_EQ(frmSubPreview::window->picDisplay.hDC().size(), c.full);
        EXPECT_FALSE(frmSubPreview::window->isVisible());
    }
}

TEST_F(SubtitleDialog, boxesClampWhatTheSubtitleHolds)
{
    auto subtitle = subtitleOf({"one", "two", "three"});
    // The file is a timed one; the flag is set by hand so that the frame rate row is shown and can
    // be tested.
    subtitle->frameBased = 1;
    dialog->Setup(subtitle, title);
    struct clampCase {
        QLineEdit* box;
        QString typed, shown;
        std::function<double()> stored;
        double expected;
    };
    // Outline is held to 0 to 8 and the frame rate to 1 to 1000, and the box is rewritten to
    // match; an empty box counts as the lowest value. Margins are not held to such a range, so -5
    // and 150 stay. The rate is kept as a float, hence the expected double(23.976f).
    const clampCase cases[] = {
        {dialog->txtOutline, "-3", "0", [&] { return subtitle->Outline; }, 0},
        {dialog->txtOutline, "9", "8", [&] { return subtitle->Outline; }, 8},
        {dialog->txtOutline, "", "0", [&] { return subtitle->Outline; }, 0},
        {dialog->txtFPS, "0.5", "1", [&] { return subtitle->FPS; }, 1},
        {dialog->txtFPS, "5000", "1000", [&] { return subtitle->FPS; }, 1000},
        {dialog->txtFPS, "", "1", [&] { return subtitle->FPS; }, 1},
        {dialog->txtFPS, "23.976", "23.976", [&] { return subtitle->FPS; }, double(23.976f)},
        {dialog->txtMarginTop, "-5", "-5", [&] { return subtitle->marginTop; }, -5},
        {dialog->txtMarginLeft, "", "0", [&] { return subtitle->marginLeft; }, 0},
        {dialog->txtMarginRight, "150", "150", [&] { return subtitle->marginRight; }, 150},
    };
    for (const clampCase& c : cases) {
        // A line edit reports a change only when its text differs, so each case starts from 3 to
        // make sure the typed text is noticed.
        c.box->setText("3");
        c.box->setText(c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(c.stored(), c.expected) << c.typed.toStdString();
    }
    // Font sizes are held to 2 to 512, yet an empty box gives 8 and not the lowest size.
    const std::pair<QString, QString> sizes[] = {{"1", "2"}, {"600", "512"}, {"", "8"}, {"31", "31"}};
    for (const auto& [typed, shown] : sizes) {
        dialog->cmbFontSize->setEditText("20");
        dialog->cmbFontSize->setEditText(typed);
        EXPECT_EQ(dialog->cmbFontSize->currentText(), shown);
        EXPECT_EQ(subtitle->fontSize, shown.toInt());
    }
    // Enter in the size box adds nothing to its list.
    const int entries = dialog->cmbFontSize->count();
    dialog->cmbFontSize->setEditText("13");
    // Left to itself, an editable QComboBox inserts the typed text as a new item on Return.
    QTest::keyClick(dialog->cmbFontSize, Qt::Key_Return);
    EXPECT_EQ(dialog->cmbFontSize->count(), entries);
    // The dialog has not been shown, so isVisible would be false for its controls; isVisibleTo
    // tells whether they would appear with it.
    EXPECT_TRUE(dialog->txtFPS->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->cmbCodepage->isVisibleTo(dialog));

    auto timed = subtitleOf({"a"});
    dialog->Setup(timed, title);
    EXPECT_FALSE(dialog->txtFPS->isVisibleTo(dialog));
}

TEST_F(SubtitleDialog, utf16FileHidesTheCharacterSetRow)
{
    auto subtitle = subtitleOf({});
    // The byte order mark for little-endian UTF-16. The text after it is copied in the machine's
    // own byte order, so the two agree on a little-endian machine.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString text = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n";
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    testSupport::writeBytes(subtitle->fileName, utf16);
    subtitle->codePage = -1;
    dialog->Setup(subtitle, title);
    EXPECT_FALSE(dialog->cmbCodepage->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->lblCodepage->isVisibleTo(dialog));
}

TEST_F(SubtitleDialog, coloursAndDefaults)
{
    auto subtitle = subtitleOf({"one", "two", "three"});
    subtitle->colorText = 0x123456;
    dialog->Setup(subtitle, title);
    colourAnswer = -1;
    // With the answer at -1 the dialog offers the current colour and must leave it alone.
    emit dialog->cmdTextCol->clicked();
    EXPECT_EQ(colourFlags, 263);
    EXPECT_EQ(colourAsked, 0x123456);
    EXPECT_EQ(subtitle->colorText, 0x123456);
    colourAnswer = 0x00FF00;
    emit dialog->cmdBackCol->clicked();
    EXPECT_EQ(subtitle->ColorBack, 0x00FF00);

    const int cyrillic = codePages->Keys().indexOf("1251");
    ASSERT_GE(cyrillic, 0);
    dialog->cmbCodepage->setCurrentIndex(cyrillic);
    EXPECT_EQ(subtitle->codePage, 1251);
    dialog->useAsDefaults();
    const auto root = configuration->Root(true);
    // Compares the whole key list, so a missing, extra or reordered setting fails here.
    EXPECT_EQ(root->Keys(),
              QStringList({"subFont", "subFontSize", "subFontBold", "subCodePage", "subColorText", "subColorOutline",
                           "subColorBack", "subOutline", "subAA", "subTransBack", "subMarginTop", "subMarginBottom",
                           "subMarginLeft", "subMarginRight", "subAlignment", "subLanguage"}));
    EXPECT_EQ(root->Item("subCodePage").toLong(), 1251);
    // Verdana is not installed: no font chosen, the subtitle's own is written.
    EXPECT_EQ(root->Item("subFont").toText(), subtitle->Font);
    EXPECT_FALSE(root->Item("subFont").toText().isEmpty());
    // A new subtitle takes its starting values from the configuration, so this one must show what
    // useAsDefaults has just stored.
    const clsSubtitle fresh;
    EXPECT_EQ(fresh.codePage, 1251);
    EXPECT_EQ(fresh.ColorBack, 0x00FF00);
    EXPECT_EQ(fresh.colorText, 0x123456);
    EXPECT_EQ(fresh.fontSize, subtitle->fontSize);
    EXPECT_EQ(fresh.Alignment, subtitle->Alignment);
}

TEST_F(SubtitleDialog, autoFitAndTheWidthWarning)
{
    const QString wide = QString(40, QChar('W'));
    auto subtitle = subtitleOf({"short", wide, wide + "\r\nsecond"});
    dialog->Setup(subtitle, title);
    dialog->autoFit();
    const int32_t found = subtitle->fontSize;
    EXPECT_EQ(dialog->cmbFontSize->currentText(), QString::number(found));
    clsSubFile file;
    ASSERT_TRUE(file.openFrom(subtitle->fileName, 65001));
    // Measures the widest entry at a given size on a copy, so the subtitle under test keeps its
    // own size. getBlockWidth gets only the block, so initializeRender must come first for each
    // size.
    auto widest = [&](int32_t size) {
        clsSubtitle probe = *subtitle;
        probe.fontSize = size;
        modRenderSub::initializeRender(probe);
        int32_t w = 0;
        for (int32_t i = 0; i < file.blockCount(); ++i)
            w = std::max(w, modRenderSub::getBlockWidth(file.getBlock(i)));
        return w;
    };
    // Strictly inside both bounds, so it was the width that stopped the search and not a limit.
    // The next two checks pin the result as the largest size that fits: it stays within 720 and
    // one size more does not.
    ASSERT_GT(found, 5);
    ASSERT_LT(found, 47);
    EXPECT_LE(widest(found), 720);
    EXPECT_GT(widest(found + 1), 720);

    // Too wide at 100: one warning, and the dialog closes.
    dialog->cmbFontSize->setEditText("100");
    messages.clear();
    dialog->Accept();
    // Two of the entries are too wide at this size, and still there is a single message.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(lastFlags, 0x21);
    EXPECT_TRUE(messages.value(0).startsWith("One or more subtitle lines are too wide"));

    auto huge = subtitleOf({QString(200, QChar('W'))});
    dialog->Setup(huge, title);
    dialog->autoFit();
    // Even the smallest size cannot fit 200 wide letters, so the search ends at its lower limit of
    // 5.
    EXPECT_EQ(huge->fontSize, 5);

    // No entries: Auto-fit changes nothing and Accept does not warn.
    auto empty = subtitleOf({});
    empty->fontSize = 26;
    dialog->Setup(empty, title);
    dialog->autoFit();
    EXPECT_EQ(empty->fontSize, 26);
    messages.clear();
    dialog->Accept();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SubtitleDialog, outOfRangeValuesChooseNothingAndStay)
{
    auto subtitle = subtitleOf({"one"});
    subtitle->Language = 100000;
    subtitle->Alignment = 12;
    dialog->Setup(subtitle, title);
    EXPECT_EQ(dialog->cmbLang->currentIndex(), -1);
    EXPECT_EQ(dialog->optAlign->checkedId(), -1);
    // Filling the controls must not write back: with no row or button to match them, the odd
    // values have to survive Setup.
    EXPECT_EQ(subtitle->Language, 100000);
    EXPECT_EQ(subtitle->Alignment, 12);
    dialog->optAlign->button(3)->click();
    EXPECT_EQ(subtitle->Alignment, 3);
}

TEST_F(SubtitleDialog, aTitleWithoutVideoShowsTheBackgroundOfItsFormat)
{
    auto subtitle = subtitleOf({"one", "two", "three"}, 1);
    // Only the project format set by subtitleOf matters here; its title is passed over for one
    // that has no video.
    auto bare = project->addTitle();
    dialog->Setup(subtitle, bare);
    EXPECT_EQ(dialog->picDisplay->geometry(), QRect(392, 12, 320, 240));
    // Esc closes the full-size window just as the click in the earlier test does.
    QTimer::singleShot(0, [] { QTest::keyClick(frmSubPreview::window.get(), Qt::Key_Escape); });
    dialog->showFullSize();
    EXPECT_EQ(frmSubPreview::window->picDisplay.hDC().size(), QSize(640, 480));
}

// A file that the reader cannot read at all (gone since it was added, or in a code page that cannot
// decode it) leaves the preview without entries: the dialog opens and works all the same.
TEST_F(SubtitleDialog, aFileThatCannotBeReadLeavesThePreviewEmpty)
{
    auto gone = subtitleOf({"Hello"});
    QFile::remove(gone->fileName);
    auto undecodable = subtitleOf({"Hello"});
    undecodable->codePage = 77777;
    for (const auto& subtitle : {gone, undecodable}) {
        EXPECT_NO_THROW(dialog->Setup(subtitle, title)) << subtitle->fileName.toStdString();
        // Space flips the box, which starts ticked, so a stored 0 shows that the control still
        // reaches the subtitle.
        QTest::keyClick(dialog->chkBold, Qt::Key_Space);
        EXPECT_EQ(subtitle->fontBold, 0);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

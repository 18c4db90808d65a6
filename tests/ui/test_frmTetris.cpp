/*
 * Plays the Tetris window with scripted random numbers, waits, name answers and score lists, so
 * that moves, colours, scores and speeds come out exactly. Tests prepare a game with startWith,
 * change the window's state directly where needed, and then call its methods or send keys. What
 * they mostly inspect is cellColors, indexed by column and then row, where 0 is an empty cell and
 * the falling piece is painted in along with the landed blocks. A second fixture tests reading,
 * writing and listing the high-score table on temporary files.
 */
#include "ui/frmTetris.h"
#include "ui/inputBox.h"
#include "core/clsBinaryFile.h"
#include "core/modMain.h"
#include "support/testSupport.h"
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

using frmTetris::Window;

// The random number that picks the piece p, and a colour.
double pieceNumber(int p) { return (p + 0.5) / 7; }

// The name question as a player answers it, window-modal and later: the answer comes at once.
struct scriptedNameBox : iInputBox {
    QString ask(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    // Calls answer before returning, so a test can look at the table right after the tick or click
    // that ended the game. Prompt and title are joined by a bar into one string to compare.
    void askLater(QWidget* owner, const QString& prompt, const QString& title, const QString&,
                  std::function<void(const QString&)> answer) override
    {
        EXPECT_EQ(owner, frmTetris::window ? frmTetris::window.get() : owner);
        asked << prompt + u'|' + title;
        answer(typedName);
    }
    QStringList asked;
    QString typedName;
};

class tetrisGame : public ::testing::Test {
protected:
    tetrisGame()
    {
        savedDataPath_ = dataPath;
        // Redirected before the Window is created, so the high scores start from the built-in
        // table and are kept in the temporary folder.
        dataPath = folder.path();
        w = std::make_unique<Window>();
        // Hands out the queued numbers in order. Once they run out it gives 0.0, which picks piece
        // 0, so later pieces are fixed too.
        w->randomNumber = [this] {
            if (numbers.empty())
                return 0.0;
            const double n = numbers.front();
            numbers.pop_front();
            return n;
        };
        // Notes the wait instead of sleeping, which keeps the tests fast and lets them count the
        // flashes.
        w->waitMs = [this](int ms) { waits.push_back(ms); };
        inputBox::install(&nameBox);
        w->showList = [this](const QString& text) { lists << text; };
    }
    ~tetrisGame() override
    {
        // The window goes first, since its callbacks capture this fixture; then the name box is
        // taken out before it is destroyed with the fixture.
        w.reset();
        inputBox::install(nullptr);
        dataPath = savedDataPath_;
    }
    // A new game whose falling piece is `piece` and whose next one is `next`.
    void startWith(int piece, int next)
    {
        // newGame draws four numbers: piece and colour, then next piece and its colour.
        // pieceNumber aims at the middle of a seventh, so rounding cannot reach a neighbour: piece
        // 3 gives 3.5 / 7 = 0.5, and 0.5 x 7 cut to a whole number is 3.
        numbers = {pieceNumber(piece), 0.0, pieceNumber(next), 0.0};
        w->newGame();
    }
    // Fills the row except for one column; the default -1 matches no column and leaves the row
    // full.
    void fillRow(int row, int except = -1)
    {
        for (int c = 0; c < frmTetris::fieldColumns; ++c)
            if (c != except)
                w->cellColors[c][row] = qRgb(200, 150, 0);
    }
    // sendEvent hands the key straight to the window and returns once it is handled, so neither
    // focus nor a visible window is needed.
    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }

    testSupport::TempFolder folder;
    QString savedDataPath_;
    std::unique_ptr<Window> w;
    std::deque<double> numbers;
    std::vector<int> waits;
    scriptedNameBox nameBox;
    // Short names for the name box's fields. They bind to nameBox, so they have to be declared
    // after it.
    QStringList& asked = nameBox.asked;
    QString& typedName = nameBox.typedName;
    QStringList lists;
};

TEST_F(tetrisGame, firstPositionsOfTheSevenPieces)
{
    // The columns holding the first piece, all with their top in row 0.
    const std::vector<std::vector<int>> columns = {{6, 7}, {5, 6, 7}, {6}, {6, 7}, {5, 6, 7}, {5, 6, 7}, {6, 7}};
    for (int piece = 0; piece < 7; ++piece) {
        // newGame must empty the field as well, or blocks of the previous piece would add columns
        // to the ones found here.
        startWith(piece, 0);
        std::vector<int> used;
        // Starts one past the last row, so an empty field fails the check for row 0.
        int top = frmTetris::fieldRows;
        for (int c = 0; c < frmTetris::fieldColumns; ++c)
            for (int r = 0; r < frmTetris::fieldRows; ++r)
                if (w->cellColors[c][r]) {
                    if (used.empty() || used.back() != c)
                        used.push_back(c);
                    top = std::min(top, r);
                }
        EXPECT_EQ(used, columns[piece]) << "piece " << piece;
        EXPECT_EQ(top, 0) << "piece " << piece;
    }
}

TEST_F(tetrisGame, coloursComeFromTheRandomNumber)
{
    // x = 96 + int(0.5 x 64) = 128: red 204.8 -> 205, green 153.6 -> 154.
    numbers = {pieceNumber(3), 0.5, pieceNumber(1), 0.999};
    w->newGame();
    EXPECT_EQ(w->currentColor, qRgb(205, 154, 0));
    EXPECT_EQ(w->nextPiece, 1);
    // x = 159: 254.4 -> 254, 190.8 -> 191.
    EXPECT_EQ(w->nextColor, qRgb(254, 191, 0));
}

TEST_F(tetrisGame, levelsAndIntervals)
{
    startWith(2, 2);
    EXPECT_EQ(w->tGame->interval(), 350);
    // Ten rows leave the level at 0; the eleventh raises it to 1 and sets the row count back to 0.
    for (int i = 0; i < 11; ++i) {
        fillRow(24);
        w->clearFullLines(24, 24);
    }
    EXPECT_EQ(w->gameLevel, 1);
    EXPECT_EQ(w->levelLines, 0);
    EXPECT_EQ(w->lblLines->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lblLevel->text(), QStringLiteral("1"));
    EXPECT_EQ(w->dropInterval, 325);
    w->tick();
    EXPECT_EQ(w->tGame->interval(), 325) << "a new speed applies from the next tick";
    // The interval is 350 - 25 x level but not below 25: level 12 gives 50, level 13 gives 25, and
    // level 14 stays at 25 where the formula gives 0. The levels must ascend, as the loop below
    // can only raise the level.
    const std::vector<std::pair<int, int>> levels = {{12, 50}, {13, 25}, {14, 25}, {20, 25}};
    for (const auto& [level, interval] : levels) {
        while (w->gameLevel < level) {
            fillRow(24);
            w->clearFullLines(24, 24);
        }
        EXPECT_EQ(w->dropInterval, interval) << "level " << level;
    }
}

TEST_F(tetrisGame, scoresOfOneLanding)
{
    struct scoreCase {
        int level, levelLines, rows, score, endLevel;
    };
    // The rows of one landing are worth 40, 100, 300 and 1200 in turn, each times level + 1. Four
    // rows at level 0 make 1640, and two at level 2 make 3 x 140 = 420. With 9 rows counted, the
    // first row is the tenth and scores 40 at level 0, and the second raises the level and scores
    // 2 x 100.
    const scoreCase cases[] = {
        {0, 0, 4, 1640, 0},
        {2, 0, 2, 420, 2},
        {0, 0, 1, 40, 0},
        {0, 0, 3, 440, 0},
        // The eleventh row raises the level first, so it scores with level 1.
        {0, 10, 2, 2 * 40 + 2 * 100, 1},
        {0, 9, 2, 40 + 2 * 100, 1},
    };
    for (const scoreCase& c : cases) {
        startWith(2, 2);
        // Takes the falling piece off the field; its blocks would otherwise spoil the check for
        // empty rows at the end.
        w->paintPiece(true);
        w->gameLevel = c.level;
        w->levelLines = c.levelLines;
        waits.clear();
        for (int r = 0; r < c.rows; ++r)
            fillRow(24 - r);
        w->cellColors[0][24 - c.rows] = qRgb(200, 150, 0); // a block above stays and falls
        // The range starts at the row of the lone block, which is not full and has to be kept.
        // With four rows cleared it falls from row 20 to row 24.
        w->clearFullLines(24 - c.rows, 24);
        EXPECT_EQ(w->gameScore, c.score) << c.rows << " rows at level " << c.level;
        EXPECT_EQ(w->gameLevel, c.endLevel);
        EXPECT_EQ(w->lblScore->text(), QString::number(c.score));
        // A flash takes two waits of 40 ms, so a row makes eight and four rows make 32.
        EXPECT_EQ(waits, std::vector<int>(8 * c.rows, 40)) << "four flashes a row";
        EXPECT_NE(w->cellColors[0][24], 0u) << "the block above came down";
        for (int r = 0; r < 24; ++r)
            for (int col = 0; col < frmTetris::fieldColumns; ++col)
                EXPECT_EQ(w->cellColors[col][r], 0u);
    }
}

TEST_F(tetrisGame, aLandingRemovesItsFullRows)
{
    startWith(2, 3);
    // The bar falls into the gap of column 6 of four rows.
    for (int r = 21; r < 25; ++r)
        fillRow(r, 6);
    // The upright bar lands in rows 21 to 24 and completes all four together, hence the full 1640
    // at level 0. The next piece is brought in within the same call.
    w->dropPiece();
    EXPECT_EQ(w->gameScore, 1640);
    EXPECT_EQ(w->pieceX, 6) << "the next piece (the square) stands at the top";
    // Four blocks are those of the new square, so nothing of the bar or the filled rows is left.
    int blocks = 0;
    for (auto& column : w->cellColors)
        for (QRgb cell : column)
            blocks += cell != 0;
    EXPECT_EQ(blocks, 4);
}

TEST_F(tetrisGame, aTurnAtTheRightWallTurnsOn)
{
    startWith(2, 2);
    w->paintPiece(true);
    // To move a piece by hand, paint it out, change pieceX and paint it in again; otherwise its
    // old blocks stay behind as landed ones.
    w->pieceX = 12; // the upright bar in the last column; lying it would stick out
    w->paintPiece(false);
    w->rotatePiece();
    // pieceRight and pieceBottom are the offsets of the last used column and row in the 4 x 4 box:
    // 0 and 3 for the upright bar, 3 and 0 for the lying one. The turn thus went past the lying
    // position to the next that fits.
    EXPECT_EQ(w->pieceRight, 0);
    EXPECT_EQ(w->pieceBottom, 3);
    EXPECT_NE(w->cellColors[12][3], 0u);
    // In the open the bar lies down.
    w->paintPiece(true);
    w->pieceX = 4;
    w->rotatePiece();
    EXPECT_EQ(w->pieceRight, 3);
    EXPECT_EQ(w->pieceBottom, 0);
    // The T turned clockwise from pointing up points right, moved to its box corner.
    startWith(1, 1);
    w->rotatePiece();
    // Indexed by column first, so the first group is the stem-less side standing in column 0, rows
    // 0 to 2, and the lone 1 in column 1 is the tip.
    const uint8_t expected[4][4] = {{1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(w->currentShape[c][r], expected[c][r]) << c << "," << r;
}

TEST_F(tetrisGame, theGameEndsWhenANewPieceCollides)
{
    // The bar fills rows 0 to 3 of column 6 and the blocks start right below, so the tick cannot
    // lower it and the next bar needs the same cells.
    startWith(2, 2);
    for (int r = 4; r < 25; ++r)
        w->cellColors[6][r] = qRgb(200, 150, 0);
    w->tick();
    EXPECT_FALSE(w->gameRunning);
    EXPECT_FALSE(w->tGame->isActive());
    EXPECT_TRUE(asked.isEmpty()) << "a score of 0 never enters the table";
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists[0].startsWith(QStringLiteral("Highscores:\n\n")));
    EXPECT_EQ(w->cmdChicken->text(), QStringLiteral("Again!"));

    // Keys do nothing after the end.
    QRgb before[frmTetris::fieldColumns][frmTetris::fieldRows];
    // The field is one contiguous block, so copying and comparing run over columns x rows values
    // from the first cell on.
    std::copy(&w->cellColors[0][0], &w->cellColors[0][0] + sizeof before / sizeof(QRgb), &before[0][0]);
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space})
        press(key);
    EXPECT_TRUE(std::equal(&before[0][0], &before[0][0] + sizeof before / sizeof(QRgb), &w->cellColors[0][0]));

    numbers = {pieceNumber(4), 0.0, pieceNumber(5), 0.0};
    w->cmdChicken->click();
    EXPECT_TRUE(w->gameRunning);
    EXPECT_TRUE(w->tGame->isActive());
    EXPECT_EQ(w->cmdChicken->text(), QStringLiteral("I give up"));
    // This cell was filled before the end, so the new game has cleared the field.
    EXPECT_EQ(w->cellColors[6][10], 0u);
}

TEST_F(tetrisGame, keysMoveTurnAndDrop)
{
    startWith(3, 3);
    press(Qt::Key_Left);
    EXPECT_EQ(w->pieceX, 5);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(w->pieceX, 7);
    press(Qt::Key_Down);
    EXPECT_EQ(w->pieceY, 1);
    // The square drops from column 7 and fills columns 7 and 8 of rows 23 and 24; the next one
    // then starts at column 6.
    press(Qt::Key_Space);
    EXPECT_EQ(w->pieceY, 0) << "a new piece";
    EXPECT_NE(w->cellColors[7][24], 0u);
    EXPECT_NE(w->cellColors[8][23], 0u);
    // A key while a move is in progress does nothing.
    w->inputReady = false;
    press(Qt::Key_Left);
    EXPECT_EQ(w->pieceX, 6);
}

TEST_F(tetrisGame, givingUpEndsAtTheNextTickWithTheNameQuestion)
{
    startWith(2, 2);
    w->gameScore = 5500;
    typedName = QString(40, u'x');
    // In a running game the button only asks for the end: the timer stays active and the following
    // tick finishes the game.
    w->cmdChicken->click();
    EXPECT_TRUE(w->tGame->isActive());
    w->tick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
              QStringLiteral("You've made it into the highscore list! Please enter your name.|Highscore"));
    // 5500 belongs between 6000 and 5000, so it takes index 5. The entries from 5000 on move down
    // one place and the last, 1, drops out, leaving 3 at the end.
    EXPECT_EQ(w->highScores[5].score, 5500);
    EXPECT_EQ(w->highScores[5].name, QString(32, u'x')) << "names are cut to the table's width";
    EXPECT_EQ(w->highScores[6].score, 5000);
    EXPECT_EQ(w->highScores[9].score, 3);
    EXPECT_EQ(lists.size(), 1);
}

TEST_F(tetrisGame, exitEndsARunningGameAtOnceWithoutTheList)
{
    w->show();
    // Comes after show, which starts a game of its own that this one replaces.
    startWith(2, 2);
    w->gameScore = 7000; // equal to an entry: goes below it
    w->cmdExit->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->tGame->isActive());
    EXPECT_EQ(w->highScores[3].score, 7000);
    EXPECT_EQ(w->highScores[4].score, 7000);
    // typedName is empty, so the 32 blanks mark the new entry and prove that it went below the
    // older 7000.
    EXPECT_EQ(w->highScores[4].name, QString(32, u' '));
    // Exit must reset its own request, or the game started by the next show would carry it along.
    EXPECT_FALSE(w->exitRequested);

    // Not qualifying: hidden at once.
    w->show();
    EXPECT_TRUE(w->gameRunning) << "showing starts a new game";
    EXPECT_TRUE(w->tGame->isActive());
    w->cmdExit->click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(tetrisGame, theButtonsTakeNoFocus)
{
    // A focused button would take the space bar as a press and the arrow keys as focus moves, and
    // the game would miss them.
    for (QPushButton* b : {w->cmdExit, w->cmdScores, w->cmdChicken})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge, 8
    // pixels above the window's end.
    EXPECT_EQ(w->cmdChicken->geometry().bottom() + 1, w->height() - 8);
    EXPECT_EQ(w->size(), QSize(310, 449));
}

TEST_F(tetrisGame, drawingTheWell)
{
    startWith(2, 2);
    w->paintPiece(true);
    const QRgb colour = qRgb(180, 135, 0);
    w->cellColors[2][3] = colour;
    w->drawField();
    const QImage& field = w->fieldImage();
    // 13 columns and 25 rows of 16-pixel squares: 208 x 400.
    EXPECT_EQ(field.size(), QSize(208, 400));
    const QRgb grid = qRgb(63, 63, 63);
    struct pixel {
        int x, y;
        QRgb expected;
    };
    // The grid takes the left column and top row of pixels in a square. Cell column 2, row 3
    // starts at 32, 48, so its colour fills 33 to 47 by 49 to 63, and 48 and 64 are already the
    // neighbours' grid lines.
    const pixel pixels[] = {{33, 49, colour}, {47, 63, colour}, {32, 50, grid}, {40, 48, grid}, {47, 64, grid},
                            {48, 55, grid},   {1, 1, qRgb(0, 0, 0)}, {207, 399, qRgb(0, 0, 0)}, {0, 399, grid},
                            {207, 384, grid}};
    for (const pixel& p : pixels)
        EXPECT_EQ(field.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    // The next piece: 16-pixel squares without a grid.
    const QImage& next = w->nextImage();
    // The next bar stands in the first column of its box, 16 pixels wide and 4 x 16 = 64 high, so
    // x = 16 is background.
    EXPECT_EQ(next.pixel(0, 0), w->nextColor);
    EXPECT_EQ(next.pixel(15, 63), w->nextColor);
    EXPECT_EQ(next.pixel(16, 0), qRgb(0, 0, 0));
}

// The high-score file.
class highScores : public ::testing::Test {
protected:
    testSupport::TempFolder folder;
    // Built from folder, so it has to be declared after it. Naming the file does not create it.
    QString file = folder.file("tetris.dat");
};

TEST_F(highScores, aMissingFileGivesTheBuiltInTableAndIsCreated)
{
    const frmTetris::highScoreTable table = frmTetris::readHighScores(file);
    const int32_t scores[] = {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 3, 1};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(table[i].score, scores[i]);
        EXPECT_FALSE(table[i].name.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(file));
    // Reading only creates an empty file; the table's contents reach the disk through
    // writeHighScores.
    EXPECT_EQ(QFile(file).size(), 0);
}

TEST_F(highScores, roundTripAndTheStoredNameLength)
{
    frmTetris::highScoreTable table = frmTetris::builtInHighScores();
    table[2] = {frmTetris::tableName(QString()), 8500};
    // Text outside ASCII must survive, including a character that takes two UTF-16 units.
    table[3] = {QStringLiteral("Zoë 😀"), 8100};
    ASSERT_TRUE(frmTetris::writeHighScores(file, table));
    const frmTetris::highScoreTable back = frmTetris::readHighScores(file);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(back[i].name, table[i].name);
        EXPECT_EQ(back[i].score, table[i].score);
    }
    clsBinaryFile raw;
    ASSERT_TRUE(raw.fileOpen(file, false));
    // A record is a name with its length in front, followed by the score. Two records are skipped,
    // so the next number is the length of the third name.
    raw.readString();
    raw.readLong();
    raw.readString();
    raw.readLong();
    EXPECT_EQ(raw.readLong(), 32) << "an empty name is stored as 32 blanks";
}

TEST_F(highScores, aDamagedRecordEndsTheReading)
{
    const QByteArray good = [] {
        // Sizes are given because the data holds zero bytes. The length 2 counts characters, not
        // bytes: A and B take two bytes each. 10000 is 0x2710, stored low byte first.
        QByteArray b;
        b.append("\x02\0\0\0A\0B\0", 8);
        b.append("\x10\x27\0\0", 4); // 10000
        return b;
    }();
    // As name lengths these read -1 and 0x10000000, far more than the file holds. Reading has to
    // stop there and not resume in the bytes that follow.
    for (const QByteArray& damage : {QByteArray("\xff\xff\xff\xff", 4), QByteArray("\0\0\0\x10", 4)}) {
        testSupport::writeBytes(file, good + damage + QByteArray(20, 'x'));
        const frmTetris::highScoreTable table = frmTetris::readHighScores(file);
        EXPECT_EQ(table[0].name, QStringLiteral("AB"));
        EXPECT_EQ(table[0].score, 10000);
        // The remaining entries are blank with score 0; the built-in ones are not used to fill up.
        for (int i = 1; i < 10; ++i) {
            EXPECT_TRUE(table[i].name.isEmpty());
            EXPECT_EQ(table[i].score, 0);
        }
    }
    // A short file: the missing records are empty.
    testSupport::writeBytes(file, good);
    EXPECT_EQ(frmTetris::readHighScores(file)[1].score, 0);
}

TEST_F(highScores, aFailedWriteKeepsTheOldTable)
{
    ASSERT_TRUE(frmTetris::writeHighScores(file, frmTetris::builtInHighScores()));
    const QByteArray before = testSupport::readBytes(file);
    // The folder in this path does not exist, so the file cannot be created and the call has to
    // report false.
    EXPECT_FALSE(frmTetris::writeHighScores(folder.file("missing/tetris.dat"), frmTetris::builtInHighScores()));
    EXPECT_EQ(testSupport::readBytes(file), before);
}

TEST_F(highScores, theListText)
{
    frmTetris::highScoreTable table = frmTetris::builtInHighScores();
    table[0] = {QStringLiteral("Ann"), 12345};
    const QStringList lines = frmTetris::highScoresText(table).split(u'\n');
    // Heading, blank line, ten entries, and the empty piece after the final line break make 13.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("Highscores:"));
    EXPECT_EQ(lines[1], QString());
    // The name is padded to 32 characters, here 3 + 29, so that the scores after the tab line up.
    EXPECT_EQ(lines[2], QStringLiteral("Ann") + QString(29, u' ') + QStringLiteral("\t12345"));
    EXPECT_EQ(lines[11].section(u'\t', 1), QStringLiteral("1"));
    EXPECT_EQ(lines[12], QString());
}

} // namespace

namespace {

// With the real name box: it opens over the game without blocking, and closing it starts no new game.
TEST_F(tetrisGame, closingTheGamesOwnBoxesStartsNoNewGame)
{
    // Replaces the scripted box from the fixture; the fixture's destructor uninstalls this one
    // just the same.
    inputBox::install(inputBox::qtInputBox());
    w->show();
    // Set after show, whose new game would reset it. 9500 lies between 10000 and 9000, hence index
    // 1 below.
    w->gameScore = 9500;
    w->cmdChicken->click();
    w->tick();
    // tick has returned with the question still open, so the box can be found among the window's
    // children and answered from here.
    QInputDialog* box = w->findChild<QInputDialog*>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    box->setTextValue(QStringLiteral("Ann"));
    box->accept();
    // Lets the events caused by the closing box run, since a new game started by the window's
    // return to the front would show up here.
    QApplication::processEvents();
    EXPECT_EQ(w->highScores[1].name, QStringLiteral("Ann").leftJustified(32));
    EXPECT_FALSE(w->gameRunning);
    EXPECT_EQ(w->gameScore, 9500) << "no new game";
    // Activating the window again must not start a game either; only showing it or pressing the
    // button does.
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_FALSE(w->gameRunning);
    w->hide();
}

} // namespace

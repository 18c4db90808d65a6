/*
 * Runs a falling-blocks game driven by one timer and the key handler, and draws the well into an
 * image that picField shows. The falling piece is stored in cellColors just like landed cells, so
 * a move erases it, tests the new place and paints it again. A landing clears full rows and spawns
 * the next piece; when that piece has no room gameRunning goes false, and tick then calls
 * gameOver, which updates the score table. Clearing rows runs a nested event loop, so inputReady
 * is false meanwhile to keep other moves out. The table is read when the window is built and
 * written back by Unload.
 */
#include "ui/frmTetris.h"
#include "core/clsBinaryFile.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "ui/dialogControls.h"
#include "ui/inputBox.h"
#include "ui/modModal.h"
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

namespace frmTetris {

std::unique_ptr<Window> window;

namespace {

constexpr int clientWidth = 310, clientHeight = 449;
// Milliseconds between falls: 350 at level 0, 325 at level 1, and the floor of 25 is reached at
// level 13 (350 - 13 * 25).
constexpr int startInterval = 350, intervalStep = 25, minimumInterval = 25, linesPerLevel = 11;
// Each flash is one white and one black phase, so a full row holds the game for at least 4 * 2 *
// 40 = 320 ms.
constexpr int flashCount = 4, flashMs = 40;

// One string per row, as the piece looks on screen. Each shape touches the top and left edge of
// its box, which spawnPiece relies on when it places the box at row 0 and centres it by its width.
const char* const pieceRows[7][4] = {
    {"0100", "0100", "1100", "0000"}, {"0100", "1110", "0000", "0000"}, {"1000", "1000", "1000", "1000"},
    {"1100", "1100", "0000", "0000"}, {"1100", "0110", "0000", "0000"}, {"0110", "1100", "0000", "0000"},
    {"1000", "1000", "1100", "0000"}};

// A picture box that shows its back buffer; the game draws into the buffer and asks for a repaint.
class imageBox : public QWidget {
public:
    // The image is borrowed, not copied: it must stay at the same address for as long as the box
    // can be painted.
    imageBox(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, *image_); }

private:
    const QImage* image_;
};

QLabel* label(QWidget* parent, const QString& text, int x, int y, bool bold)
{
    auto* control = new QLabel(text, parent);
    if (bold) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    }
    control->setGeometry(x, y, clientWidth - x - 8, control->fontMetrics().height() + 2);
    return control;
}

QPushButton* button(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* control = new QPushButton(text, parent);
    // The keys belong to the game: a focused button would take Space for a click.
    control->setFocusPolicy(Qt::NoFocus);
    control->setAutoDefault(false);
    control->setGeometry(x, y, width, 25);
    return control;
}

// Fixes the byte order at little-endian whatever the host, so the score file reads the same on
// another machine.
void appendLong(QByteArray& bytes, int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// Other events, including key presses, button clicks and tGame's timeouts, are handled before this
// returns. Callers must therefore leave the game's state fit for those handlers to see.
void waitInEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// open() returns at once, so the box lives on the heap and deletes itself when closed. Having the
// game window as its parent also lets focusWindowChanged recognise it through transientParent.
void showInMessageBox(QWidget* owner, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, owner->windowTitle(), text, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

} // namespace

QString highScoreFile() { return dataPath + QStringLiteral("tetris.dat"); }

highScoreTable builtInHighScores()
{
    const char* const names[highScoreCount] = {"Alex", "Robin", "Sam", "Kim", "Jo",
                                               "Chris", "Pat", "Lee", "Max", "Noa"};
    const int32_t scores[highScoreCount] = {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 3, 1};
    highScoreTable table;
    for (int i = 0; i < highScoreCount; ++i)
        table[i] = {QString::fromLatin1(names[i]), scores[i]};
    return table;
}

highScoreTable readHighScores(const QString& fileName)
{
    clsBinaryFile file;
    if (!file.fileOpen(fileName, false) && !file.fileOpen(fileName, true))
        return builtInHighScores();
    if (file.fileLength() == 0)
        return builtInHighScores();
    highScoreTable table;
    try {
        for (highScore& entry : table) {
            // Name before score, the same order as writeHighScores puts them.
            entry.name = file.readString();
            entry.score = file.readLong();
        }
    } catch (const clsError&) {
        // A damaged record: what came before stands, the rest stays empty.
    }
    return table;
}

// A record is a 32-bit count of UTF-16 units, the units themselves and a 32-bit score. "Lee" takes
// 4 + 6 + 4 = 14 bytes, a name padded to 32 takes 4 + 64 + 4 = 72.
bool writeHighScores(const QString& fileName, const highScoreTable& table)
{
    QByteArray bytes;
    for (const highScore& entry : table) {
        appendLong(bytes, static_cast<int32_t>(entry.name.size()));
        for (const QChar unit : entry.name) {
            const char16_t code = qToLittleEndian(unit.unicode());
            bytes.append(reinterpret_cast<const char*>(&code), 2);
        }
        appendLong(bytes, entry.score);
    }
    QSaveFile file(fileName);
    // The old file is replaced by commit() alone, so a short write ends the chain before the table
    // on disk is touched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString highScoresText(const highScoreTable& table)
{
    QString text = QStringLiteral("Highscores:\n\n");
    for (const highScore& entry : table)
        text += entry.name.leftJustified(nameWidth) + u'\t' + QString::number(entry.score) + u'\n';
    return text;
}

// Both steps are needed: left() cuts a long name and leftJustified() fills a short one. "Alex"
// gets 28 blanks, and an empty entry becomes 32 blanks.
QString tableName(const QString& typed) { return typed.left(nameWidth).leftJustified(nameWidth); }

Window::Window()
    : randomNumber([] { return QRandomGenerator::global()->generateDouble(); }), waitMs(waitInEventLoop),
      showList([this](const QString& text) { showInMessageBox(this, text); }),
      fieldImage_(fieldColumns * cellSize, (fieldRows * cellSize), QImage::Format_RGB32),
      nextImage_(4 * cellSize, 4 * cellSize, QImage::Format_RGB32)
{
    setWindowTitle(QStringLiteral("Tetris"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(clientWidth, clientHeight);
    setFocusPolicy(Qt::StrongFocus);
    // A new QImage holds undefined pixels, so both buffers are blackened before anything can show
    // them.
    fieldImage_.fill(Qt::black);
    nextImage_.fill(Qt::black);

    picField = new imageBox(this, &fieldImage_);
    picField->setGeometry(8, 8, fieldImage_.width(), fieldImage_.height());
    picNext = new imageBox(this, &nextImage_);
    picNext->setGeometry(224, 8, nextImage_.width(), nextImage_.height());
    label(this, QStringLiteral("Level"), 224, 84, true);
    lblLevel = label(this, QStringLiteral("0"), 224, 100, false);
    label(this, QStringLiteral("Score"), 224, 128, true);
    lblScore = label(this, QStringLiteral("0"), 224, 144, false);
    label(this, QStringLiteral("Lines"), 224, 172, true);
    lblLines = label(this, QStringLiteral("0"), 224, 188, false);
    cmdExit = button(this, QStringLiteral("Exit"), 224, 380, 77);
    cmdScores = button(this, QStringLiteral("Highscores"), 8, 416, 141);
    cmdChicken = button(this, QStringLiteral("I give up"), 160, 416, 141);
    connect(cmdExit, &QPushButton::clicked, this, &Window::exitClick);
    connect(cmdScores, &QPushButton::clicked, this, &Window::scoresClick);
    connect(cmdChicken, &QPushButton::clicked, this, &Window::chickenClick);

    tGame = new QTimer(this);
    tGame->setInterval(startInterval);
    connect(tGame, &QTimer::timeout, this, &Window::tick);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Window::focusWindowChanged);

    // pieceRows is indexed by row and then column, pieceShapes by column and then row like
    // cellColors. The '1' at pieceRows[0][2][0] thus becomes pieceShapes[0][0][2].
    for (int piece = 0; piece < 7; ++piece)
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                pieceShapes[piece][column][row] = pieceRows[piece][row][column] == '1';
    highScores = readHighScores(highScoreFile());
}

// Chooses the piece after the current one. The index is 0 to 6 because randomNumber stays below 1.
// With x from 96 to 159 the colour runs from (154, 115, 0) to (254, 191, 0), and qRgb sets full
// alpha, so a painted cell can never equal 0, the mark of an empty one.
void Window::pickNext()
{
    nextPiece = static_cast<int32_t>(randomNumber() * 7);
    const int x = static_cast<int>(randomNumber() * 64) + 96;
    nextColor = qRgb(static_cast<int>(nearest(1.6 * x)), static_cast<int>(nearest(1.2 * x)), 0);
}

void Window::showFigures()
{
    lblLevel->setText(QString::number(gameLevel));
    lblScore->setText(QString::number(gameScore));
    lblLines->setText(QString::number(levelLines));
}

// Can be called in the middle of a game as well as after one: it empties the well, resets the
// figures and restarts the timer.
void Window::newGame()
{
    for (auto& column : cellColors)
        for (QRgb& cell : column)
            cell = 0;
    // The random source needs no seed of ours: the default one is seeded by the system.
    pickNext();
    spawnPiece();
    // No collision test is needed here, as the well has just been emptied.
    paintPiece(false);
    dropInterval = startInterval;
    gameScore = gameLevel = levelLines = 0;
    showFigures();
    cmdChicken->setText(QStringLiteral("I give up"));
    exitRequested = false;
    gameRunning = inputReady = true;
    gameEnded_ = false;
    drawField();
    tGame->start(startInterval);
}

// Turns the previewed piece into the falling one and previews another. It does not paint the piece
// into the well; the caller does that once it knows there is room.
void Window::spawnPiece()
{
    currentColor = nextColor;
    // These are the indexes of the last used column and row, not sizes: a 2 x 2 block gives 1 and
    // 1.
    pieceRight = pieceBottom = 0;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            currentShape[column][row] = pieceShapes[nextPiece][column][row];
            if (currentShape[column][row]) {
                pieceRight = std::max(pieceRight, column);
                pieceBottom = std::max(pieceBottom, row);
            }
        }
    pieceY = 0;
    // Centres by width: the three-wide piece (pieceRight 2) starts at column 5, the narrower ones
    // at column 6.
    pieceX = 6 - pieceRight / 2;
    pickNext();
    drawNextPiece();
}

// Writes without bounds checks, so the piece must lie inside the well. Erasing must use the same
// position and shape as the painting did, hence it comes before any change to either.
void Window::paintPiece(bool erase)
{
    for (int column = 0; column <= pieceRight; ++column)
        for (int row = 0; row <= pieceBottom; ++row)
            if (currentShape[column][row])
                cellColors[pieceX + column][pieceY + row] = erase ? 0 : currentColor;
}

// The piece must be erased first, or it would collide with its own cells. Empty cells of the 4 x 4
// box are skipped, so the box itself may hang over the edge.
bool Window::pieceCollides() const
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            if (!currentShape[column][row])
                continue;
            const int x = pieceX + column, y = pieceY + row;
            // The range tests come first so that cellColors is not read outside its bounds.
            if (x < 0 || x >= fieldColumns || y < 0 || y >= fieldRows || cellColors[x][y] != 0)
                return true;
        }
    return false;
}

// The sideways and downward parts are tried separately, so a blocked sideways step is undone
// without stopping the fall. With dy 0 the second test finds the old or the newly accepted place
// free, so a sideways move cannot land the piece.
bool Window::movePiece(int dx, int dy)
{
    inputReady = false;
    paintPiece(true);
    bool result = true;
    pieceX += dx;
    if (pieceCollides()) {
        pieceX -= dx;
        result = false;
    }
    pieceY += dy;
    if (!pieceCollides()) {
        paintPiece(false);
        inputReady = true;
        return result;
    }
    // The downward step is blocked: the piece goes back up one row and becomes part of the well.
    // Rows are cleared before the next piece spawns, because clearFullLines works from the landed
    // piece's pieceY and pieceBottom and the newcomer needs the freed space.
    pieceY -= dy;
    paintPiece(false);
    clearFullLines(pieceY, pieceY + pieceBottom);
    spawnPiece();
    // No room at the top ends the game. The new piece stays unpainted, and tick carries out the
    // ending.
    if (pieceCollides())
        gameRunning = false;
    else
        paintPiece(false);
    inputReady = true;
    return false;
}

void Window::dropPiece()
{
    // A landing returns false, so the loop ends with the landed piece and does not push the next
    // one down.
    while (movePiece(0, 1)) {
    }
    drawField();
}

// Turns the piece clockwise about its box, pushes it back to the top-left corner and repeats until
// it fits. The loop ends because four turns restore the starting shape, which had room. An upright
// bar in column 12 would reach column 15 when laid flat, so it is turned once more and stands
// again.
void Window::rotatePiece()
{
    paintPiece(true);
    do {
        uint8_t turned[4][4] = {};
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                turned[3 - row][column] = currentShape[column][row];
        int left = 3, top = 3;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                if (turned[column][row]) {
                    left = std::min(left, column);
                    top = std::min(top, row);
                }
        pieceRight = pieceBottom = 0;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                const bool inside = column + left < 4 && row + top < 4;
                // The shift would read past the box at its right and lower edge; those cells are
                // empty.
                currentShape[column][row] = inside ? turned[column + left][row + top] : 0;
                if (currentShape[column][row]) {
                    pieceRight = std::max(pieceRight, column);
                    pieceBottom = std::max(pieceBottom, row);
                }
            }
    } while (pieceCollides());
    paintPiece(false);
}

// Just the rows the landed piece touched are passed in, as no other row can have become full.
// Going from top to bottom keeps the indexes right: removing a row moves the rows above it and
// leaves those still to be checked in place.
void Window::clearFullLines(int a, int b)
{
    int k = 0;
    for (int row = a; row <= b; ++row) {
        bool full = true;
        for (int column = 0; column < fieldColumns && full; ++column)
            full = cellColors[column][row] != 0;
        if (!full)
            continue;
        for (int flash = 0; flash < flashCount; ++flash) {
            for (const QRgb colour : {flashColor, QRgb(0)}) {
                for (auto& column : cellColors)
                    column[row] = colour;
                drawField();
                // The repaint asked for by drawField happens while this wait runs the event loop;
                // without it the flashes would not be seen.
                waitMs(flashMs);
            }
        }
        // The level rises before the row is scored, so the eleventh single row of a game earns (1
        // + 1) * 40 = 80, not 40.
        if (++levelLines == linesPerLevel) {
            ++gameLevel;
            dropInterval = std::max(minimumInterval, dropInterval - intervalStep);
            levelLines = 0;
        }
        static constexpr int32_t rowValues[] = {40, 100, 300, 1200};
        // k counts the rows already removed by this landing, and each row adds its own value: four
        // rows at level 0 earn 40 + 100 + 300 + 1200 = 1640.
        gameScore += (gameLevel + 1) * rowValues[std::min(k, 3)];
        ++k;
        showFigures();
        shiftRowsDown(row);
        drawField();
    }
}

void Window::shiftRowsDown(int row)
{
    for (auto& column : cellColors) {
        // Runs upwards from the removed row so that each cell is copied before it is overwritten.
        for (int r = row; r > 0; --r)
            column[r] = column[r - 1];
        column[0] = 0;
    }
}

void Window::drawField()
{
    QPainter painter(&fieldImage_);
    fieldImage_.fill(Qt::black);
    for (int c = 0; c < fieldColumns; ++c) {
        for (int r = 0; r < fieldRows; ++r)
            painter.fillRect(cellSize * c, cellSize * r, cellSize, cellSize, QColor::fromRgb(cellColors[c][r]));
        // The grid is drawn over the cells, on the first pixel column and row of each, so it shows
        // across coloured cells too.
        painter.fillRect(cellSize * c, 0, 1, fieldImage_.height(), QColor::fromRgb(gridColor));
    }
    for (int r = 0; r < fieldRows; ++r)
        painter.fillRect(0, cellSize * r, fieldImage_.width(), 1, QColor::fromRgb(gridColor));
    picField->update();
}

void Window::drawNextPiece()
{
    QPainter painter(&nextImage_);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            painter.fillRect(cellSize * column, cellSize * row, cellSize, cellSize,
                             pieceShapes[nextPiece][column][row] ? QColor::fromRgb(nextColor) : QColor(Qt::black));
    picNext->update();
}

void Window::tick()
{
    // clearFullLines changes dropInterval but not the timer; a new speed is taken up here, at the
    // next tick.
    tGame->setInterval(dropInterval);
    if (inputReady) {
        inputReady = false;
        movePiece(0, 1);
        drawField();
        inputReady = true;
    }
    // Giving up and a blocked spawn both just clear gameRunning and are completed here. gameEnded_
    // keeps the ending from running twice.
    if (!gameRunning && !gameEnded_) {
        tGame->stop();
        gameOver();
    }
}

// Finds the first entry with a lower score, so a tie ranks below the older entry. A score of 7500
// against the built-in table gets index 3, after 10000, 9000 and 8000.
void Window::gameOver()
{
    gameEnded_ = true;
    gameRunning = false;
    tGame->stop();
    int place = 0;
    while (place < highScoreCount && highScores[place].score >= gameScore)
        ++place;
    if (place == highScoreCount) {
        finishGameOver();
        return;
    }
    // Copies from the bottom up, which drops the last entry and keeps the others intact.
    for (int i = highScoreCount - 1; i > place; --i)
        highScores[i] = highScores[i - 1];
    // The score is entered with a blank name straight away; the name is filled in when the
    // question is answered.
    highScores[place] = {tableName(QString()), gameScore};
    inputBox::askLater(this, QStringLiteral("You've made it into the highscore list! Please enter your name."),
            QStringLiteral("Highscore"), QString(), [this, place](const QString& typed) {
                highScores[place].name = tableName(typed);
                finishGameOver();
            });
}

void Window::finishGameOver()
{
    if (exitRequested) {
        exitRequested = false;
        modModal::endModal(this);
        return;
    }
    showList(highScoresText(highScores));
    // chickenClick reads this caption to tell a finished game from a running one, so the two texts
    // must match.
    cmdChicken->setText(QStringLiteral("Again!"));
}

// A game key counts as handled even when it is ignored, so it is not passed on to QWidget.
bool Window::gameKey(int key)
{
    if (key != Qt::Key_Space && key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right &&
        key != Qt::Key_Down)
        return false;
    // After the end of a game the well stays as it was until the next game.
    if (!inputReady || !gameRunning)
        return true;
    switch (key) {
    case Qt::Key_Space:
        dropPiece();
        break;
    case Qt::Key_Left:
        movePiece(-1, 0);
        break;
    case Qt::Key_Up:
        rotatePiece();
        break;
    case Qt::Key_Right:
        movePiece(1, 0);
        break;
    case Qt::Key_Down:
        movePiece(0, 1);
        break;
    }
    drawField();
    return true;
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (!gameKey(event->key()))
        QWidget::keyPressEvent(event);
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not restart a running game.
    if (event->spontaneous())
        return;
    dialogControls::centreOnScreen(this, frameSize());
    activatedSinceShow_ = false;
    newGame();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising does not stop the timer; hiding the window from the program does.
    if (!event->spontaneous())
        tGame->stop();
}

void Window::closeEvent(QCloseEvent* event)
{
    event->ignore();
    exitClick();
}

void Window::focusWindowChanged(QWindow* focused)
{
    if (!focused)
        return; // the program lost the focus; its return is no activation
    // Whether the focus comes from the game or its own boxes is known only while the box lives: a
    // window manager hands the focus back after the closed box has gone.
    const bool fromGame = focusWasGames_;
    // Updated before the returns below, so a switch to one of the program's other windows is
    // remembered for the next change.
    focusWasGames_ = focused == windowHandle() || focused->transientParent() == windowHandle();
    if (focused != windowHandle() || !isVisible())
        return;
    // The first activation is the showing's, which has started its game already.
    const bool first = !activatedSinceShow_;
    activatedSinceShow_ = true;
    if (first || fromGame)
        return;
    newGame();
}

void Window::chickenClick()
{
    if (cmdChicken->text() == QStringLiteral("Again!")) {
        cmdChicken->setText(QStringLiteral("I give up"));
        newGame();
        return;
    }
    // The next tick notices this and calls gameOver, so a game given up can still enter the table.
    gameRunning = false;
}

// A finished game closes at once. A running one goes through gameOver first, and exitRequested
// makes finishGameOver close the window instead of showing the list.
void Window::exitClick()
{
    gameRunning = false;
    if (gameEnded_) {
        modModal::endModal(this);
        return;
    }
    exitRequested = true;
    // A move in progress (a landing's flashes) is finished by the timer, which then ends the game.
    if (inputReady)
        gameOver();
}

// Nothing here stops tGame, so pieces keep falling while the list is up.
void Window::scoresClick() { showList(highScoresText(highScores)); }

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmTetris..."), 0);
    window = std::make_unique<Window>();
}

void Unload()
{
    // Without a window there is no table to save, and a second call does nothing.
    if (!window)
        return;
    writeHighScores(highScoreFile(), window->highScores);
    window.reset();
}

} // namespace frmTetris

#pragma once
#include <QImage>
#include <QRgb>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

// The falling-blocks game hidden in the program: pieces of four cells fall into a well of 13 x 25
// cells, full rows are removed and scored, and the ten best scores live in tetris.dat in the data
// folder. It is played beside an encode, so it never busy-waits and its timer runs only while the
// window is shown.
namespace frmTetris {

constexpr int fieldColumns = 13, fieldRows = 25, cellSize = 16;
constexpr int highScoreCount = 10, nameWidth = 32;
constexpr QRgb gridColor = 0xFF3F3F3F; // RGB(63, 63, 63)
constexpr QRgb flashColor = 0xFFFFFFFF;

struct highScore {
    QString name;
    int32_t score = 0;
};
using highScoreTable = std::array<highScore, highScoreCount>;

// dataPath + "tetris.dat".
QString highScoreFile();
// The table a new or empty file gives: 10000 down to 1, so a score of 0 never enters it.
highScoreTable builtInHighScores();
// Ten records from the file; a missing file is created empty and gives the built-in table. Records
// missing at the end of a short file, and a damaged record (a negative name length or one longer
// than the rest of the file) with all that follow it, read as empty names with score 0.
highScoreTable readHighScores(const QString& fileName);
// Writes the ten records to a new file that then replaces the old one, so a failed write leaves
// the old table. False on failure.
bool writeHighScores(const QString& fileName, const highScoreTable& table);
// "Highscores:", an empty line, then each entry: the name padded to 32 blanks, a tab, the score.
QString highScoresText(const highScoreTable& table);
// The name as the table stores a player's entry: at most 32 characters, padded with blanks to 32.
QString tableName(const QString& typed);

class Window : public QWidget {
    Q_OBJECT
public:
    // Builds the window and reads the high scores from highScoreFile().
    Window();

    // What the game needs of the world; tests replace them with scripted ones.
    // A number in [0, 1).
    std::function<double()> randomNumber;
    // Returns after at least ms milliseconds with the program's windows kept working (a nested
    // event loop, never a spin: the game runs beside an encoder).
    std::function<void(int ms)> waitMs;
    // The high-score list, window-modal over the game without blocking.
    std::function<void(const QString& text)> showList;

    void newGame();
    void spawnPiece();
    void paintPiece(bool erase);
    bool pieceCollides() const;
    // Moves the falling piece; a blocked downward move lands it. True when the sideways part
    // succeeded.
    bool movePiece(int dx, int dy);
    void dropPiece();
    void rotatePiece();
    // Removes the full rows among rows a..b (top to bottom), flashing and scoring each.
    void clearFullLines(int a, int b);
    // Moves every row above `row` down by one; the top row becomes empty.
    void shiftRowsDown(int row);
    void drawField();
    void drawNextPiece();
    // The end of a game: the high-score entry and then, unless Exit asked for it, the list.
    void gameOver();
    // The handler of tGame: gravity and the end of a game.
    void tick();
    // The game's keys: Space, Left, Up, Right, Down. True when the key belongs to the game.
    bool gameKey(int key);

    // The back buffers of picField and picNext, as last drawn.
    const QImage& fieldImage() const { return fieldImage_; }
    const QImage& nextImage() const { return nextImage_; }

    QWidget* picField;
    QWidget* picNext;
    QLabel* lblLevel;
    QLabel* lblScore;
    QLabel* lblLines;
    QPushButton* cmdExit;
    QPushButton* cmdScores;
    QPushButton* cmdChicken;
    QTimer* tGame;

    // The game's state: the well by column and row (0 is an empty cell), the shapes by piece,
    // column and row, and the falling piece in the top-left corner of its 4 x 4 box.
    QRgb cellColors[fieldColumns][fieldRows] = {};
    uint8_t pieceShapes[7][4][4] = {};
    uint8_t currentShape[4][4] = {};
    int32_t pieceRight = 0, pieceBottom = 0, pieceX = 0, pieceY = 0;
    QRgb currentColor = 0;
    int32_t nextPiece = 0;
    QRgb nextColor = 0;
    int32_t dropInterval = 350;
    int32_t gameScore = 0, gameLevel = 0, levelLines = 0;
    bool inputReady = false;
    bool gameRunning = false;
    bool exitRequested = false;
    highScoreTable highScores;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A close by the window system acts as Exit.
    void closeEvent(QCloseEvent* event) override;

private:
    void pickNext();
    void showFigures();
    // The last step of a game's end, after the name question when there was one.
    void finishGameOver();
    void chickenClick();
    void exitClick();
    void scoresClick();
    // A new game when the user comes back to the game from another of the program's windows; the
    // game's own boxes and the program regaining the focus do not count.
    void focusWindowChanged(QWindow* window);

    QImage fieldImage_;
    QImage nextImage_;
    bool gameEnded_ = true;
    bool activatedSinceShow_ = false;
    // The window that had the focus last was the game or one of its boxes (at first: no window).
    bool focusWasGames_ = true;
};

// The one instance, loaded with the other windows at start-up; Unload writes the high scores.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmTetris

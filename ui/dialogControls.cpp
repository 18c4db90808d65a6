/*
 * Judges the text typed into the number boxes of dialog windows and builds the small widgets those
 * windows share. Both holdsNumber overloads hand the box's text to judged, which asks replacement
 * whether it stands and, if not, writes the new text back through a callback. Number reading rests
 * on numeric, which guards each conversion, so text that is no number never reaches CDbl. The
 * layout helpers and ctlUpDown read a control's geometry once, so the control must have its place
 * and size before they run.
 */
#include "ui/dialogControls.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "core/modShellEx.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace dialogControls {

namespace {

class link : public QLabel {
public:
    link(QWidget* parent, const QString& text, std::function<void()> open) : QLabel(text, parent), open_(std::move(open))
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The widget that took the press also gets the release, wherever the pointer is by then,
        // so dragging off the link before letting go cancels it.
        if (rect().contains(event->position().toPoint()))
            open_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space)
            open_();
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> open_;
};

// The cast drops a fraction, so a bound of 100.0 is written as "100".
QString boundText(double bound) { return QString::number(static_cast<qlonglong>(bound)); }

// The text the rule puts in place of the box's text, or a null string when the text stands (number
// then holds what it stands for).
QString replacement(const numberRule& rule, const QString& text, double& number)
{
    // Decimal rules never use fallback: boxNumber turns text that is no number into low. With
    // bounds 0 to 5, "7" gives 5 and within false, so the box gets 5 in local notation.
    if (rule.kind == numberKind::decimal) {
        bool within = false;
        number = boxNumber(text, static_cast<float>(rule.low), static_cast<float>(rule.high), within);
        return within ? QString() : localNumberText(static_cast<float>(number));
    }
    // Whole and typed rules need a fallback that is not a null string, because null means the text
    // stands and number would stay at 0.
    if (!numeric(text))
        return rule.fallback;
    // A whole rule is judged by its rounded value: with high 2, "2.5" rounds to 2 and stands as
    // typed, while a typed rule compares 2.5 and puts "2" in the box.
    number = rule.kind == numberKind::whole ? wholeNumber(text) : CDbl(Variant(text));
    if (number < rule.low)
        return boundText(rule.low);
    if (number > rule.high)
        return boundText(rule.high);
    return QString();
}

bool judged(const QString& text, const numberRule& rule, double* number, const std::function<void(const QString&)>& replace)
{
    // Leaves *number untouched, so the caller must look at the result before using it.
    if (rule.emptyStands && text.isEmpty())
        return false;
    double value = 0;
    const QString instead = replacement(rule, text, value);
    if (!instead.isNull()) {
        // When the host runs its rule on the box's change signal, this call re-enters that rule
        // before it returns. The inner run accepts the new text and delivers the number; the false
        // returned here keeps the outer run from acting on the old one.
        replace(instead);
        return false;
    }
    if (number)
        *number = value;
    return true;
}

} // namespace

// A number put in place of a text that was none (a box emptied with Backspace) is selected, so that
// the next key typed replaces it: a person who empties the volume box and types 50 means 50, not 150.
bool holdsNumber(QLineEdit* box, const numberRule& rule, double* number)
{
    // Taken before the replacement, since afterwards the box holds a number. The selection
    // likewise has to follow setText, which clears any selection.
    const bool noNumber = !numeric(box->text());
    return judged(box->text(), rule, number, [box, noNumber](const QString& text) {
        box->setText(text);
        if (noNumber)
            box->selectAll();
    });
}

bool holdsNumber(QComboBox* box, const numberRule& rule, double* number)
{
    const bool noNumber = !numeric(box->currentText());
    return judged(box->currentText(), rule, number, [box, noNumber](const QString& text) {
        box->setEditText(text);
        // A combo box that is not editable has no line edit, hence the test.
        if (noNumber && box->lineEdit())
            box->lineEdit()->selectAll();
    });
}

QPixmap iconSquare()
{
    QPixmap picture(24, 24);
    // A new pixmap's content is undefined, so the corners outside the rounded square must be
    // cleared first.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.fillPath(square, QColor(0xF0, 0xA0, 0x20));
    p.setPen(QColor(0xB0, 0x70, 0x10));
    p.drawPath(square);
    return picture;
}

QPixmap helpPicture()
{
    QPixmap picture = iconSquare();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, int x, int y)
{
    auto* box = new QCheckBox(caption, parent);
    box->move(x, y);
    box->adjustSize();
    return box;
}

QLabel* rowLabel(QWidget* parent, const QString& caption, int x, int y, int rowHeight)
{
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    // Needs the height that adjustSize has just set: a label 15 high in a row of 21 at y 100 lands
    // at 103.
    label->move(x, y + (rowHeight - label->height()) / 2);
    return label;
}

QLabel* labelFor(QWidget* control, const QString& caption, int x)
{
    return rowLabel(control->parentWidget(), caption, x, control->y(), control->height());
}

QLabel* linkLabel(QWidget* parent, const QString& caption, const QColor& colour, std::function<void()> open)
{
    auto* label = new link(parent, caption, std::move(open));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void openAddress(const QString& address)
{
    QString file = address;
    modShellEx::shellExecute(file, {}, 1, false, true);
}

void centreOnScreen(QWidget* window, QSize outer)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), outer);
        placed.moveCenter(screen->availableGeometry().center());
        // Moving a window places its frame's corner, so outer has to include the frame.
        window->move(placed.topLeft());
    }
}

bool numeric(const QString& text) { return IsNumeric(Variant(text)); }

float boxNumber(const QString& text, float low, float high, bool& within)
{
    within = false;
    if (!numeric(text))
        return low;
    const double number = CDbl(Variant(text));
    // Written as a negation so that a NaN also gives low. Both range tests run in double, before
    // the cast, because converting a double beyond float's range is undefined.
    if (!(number >= low))
        return low;
    if (number > high)
        return high;
    // Compared as the single it becomes, as a single the value is stored.
    const float value = static_cast<float>(number);
    within = value >= low && value <= high;
    return std::clamp(value, low, high);
}

int32_t wholeNumber(const QString& text)
{
    if (!numeric(text))
        return 0;
    const double value = nearest(CDbl(Variant(text)));
    // Clamped while still a double, which holds both bounds exactly; casting an out-of-range value
    // would be undefined. 3000000000 gives 2147483647.
    return static_cast<int32_t>(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

QFont dialogFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    return font;
}

QComboBox* numberCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // Must come before setCompleter: this creates the line edit, with a default completer that is
    // then removed.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed "1" must stay 1, not become the list's "10".
    combo->setCompleter(nullptr);
    return combo;
}

QWidget* tabThrough(QToolBar* bar, QWidget* after)
{
    // Each button becomes the predecessor of the next, giving after, A, B. Separators have widgets
    // too, so they are skipped explicitly.
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action); button && !action->isSeparator()) {
            button->setFocusPolicy(Qt::TabFocus);
            QWidget::setTabOrder(after, button);
            after = button;
        }
    return after;
}

} // namespace dialogControls

ctlUpDown::ctlUpDown(QLineEdit* buddy, int32_t min, int32_t max, int32_t increment, QWidget* parent)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max), increment_(increment)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // Clicking an arrow leaves the focus in the text box; auto-repeat keeps stepping while the
        // arrow is held.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Sits at the right of its box, as tall as the box.
    const QRect box = buddy->geometry();
    // The box's geometry is relative to its own parent, so parent should be that same widget.
    // QRect::right() is the last column inside the box, hence + 1.
    setGeometry(box.right() + 1, box.top(), 17, box.height());
    const int half = box.height() / 2;
    up_->setGeometry(0, 0, 17, half);
    down_->setGeometry(0, half, 17, box.height() - half);
}

void ctlUpDown::stepBy(int direction)
{
    const QString text = buddy_->text();
    // wholeNumber alone would give 0 for text that is no number, so numeric decides first. The
    // 64-bit sum cannot overflow near the 32-bit bounds. With 0 to 100 by 5, "98" steps up to 100,
    // and "500" becomes 100 in either direction.
    const int64_t value = dialogControls::numeric(text) ? dialogControls::wholeNumber(text) : min_;
    const int64_t next = std::clamp<int64_t>(value + int64_t(direction) * increment_, min_, max_);
    buddy_->setText(QString::number(next));
}

helpIcon::helpIcon(const QString& text, QWidget* parent) : QLabel(parent), text_(text)
{
    setPixmap(dialogControls::helpPicture());
    resize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void helpIcon::showHelp() { frmDialog::Display(text_, 0x41); }

void helpIcon::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showHelp();
}

void helpIcon::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        showHelp();
    else
        QLabel::keyPressEvent(event);
}

void subPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shows wherever the picture does not reach, or everywhere without one. Changing picture does
    // not repaint, so the host calls update() itself.
    painter.fillRect(rect(), Qt::gray);
    if (!picture.hDC().isNull())
        painter.drawImage(0, 0, picture.hDC());
}

void subPictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

colourSwatch::colourSwatch(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Use this instead of assigning colour, which would leave the old one on screen. It emits no
// signal.
void colourSwatch::setColour(int32_t value)
{
    colour = value;
    update();
}

void colourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Red is the low byte: 0x20A0F0 paints red 0xF0, green 0xA0, blue 0x20. The top byte is
    // ignored.
    painter.fillRect(rect(), QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    painter.setPen(hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Dark));
    // An outline drawn with a one-pixel pen extends one pixel past the rectangle's size, so
    // without the adjustment the right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void colourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void colourSwatch::keyPressEvent(QKeyEvent* event)
{
    // Other keys go to the base class, which leaves them unaccepted so that the parent window can
    // still handle them.
    if (event->key() == Qt::Key_Space)
        emit clicked();
    else
        QWidget::keyPressEvent(event);
}

#include "ui/dialogControls.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace dialogControls {

bool numeric(const QString& text) { return IsNumeric(Variant(text)); }

float boxNumber(const QString& text, float low, float high, bool& within)
{
    within = false;
    if (!numeric(text))
        return low;
    const double number = CDbl(Variant(text));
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
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed "1" must stay 1, not become the list's "10".
    combo->setCompleter(nullptr);
    return combo;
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
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Sits at the right of its box, as tall as the box.
    const QRect box = buddy->geometry();
    setGeometry(box.right() + 1, box.top(), 17, box.height());
    const int half = box.height() / 2;
    up_->setGeometry(0, 0, 17, half);
    down_->setGeometry(0, half, 17, box.height() - half);
}

void ctlUpDown::stepBy(int direction)
{
    const QString text = buddy_->text();
    const int64_t value = dialogControls::numeric(text) ? dialogControls::wholeNumber(text) : min_;
    const int64_t next = std::clamp<int64_t>(value + int64_t(direction) * increment_, min_, max_);
    buddy_->setText(QString::number(next));
}

helpIcon::helpIcon(const QString& text, QWidget* parent) : QLabel(parent), text_(text)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        p.fillPath(square, QColor(0xF0, 0xA0, 0x20));
        p.setPen(QColor(0xB0, 0x70, 0x10));
        p.drawPath(square);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(17);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    }
    setPixmap(picture);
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

/*
 * Draws a scrolling list of text rows, with optional pictures, into an off-screen image that
 * paintEvent only copies to the widget. Most changes go through requestRedraw, which brings the
 * scroll range and then the picture up to date but does nothing while refresh_ is false;
 * setRefresh, a resize and a move of the scroll bar repaint regardless. Mouse and arrow keys set
 * selectedItem_, where -1 means no selection, and report it with Click. Row positions are in
 * pixels from the top of the whole list, so the bar's value is subtracted for drawing and added
 * for hit tests.
 */
#include "ui/ctlFancyList.h"
#include "core/modConvert.h"
#include "core/modUtilTools.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

namespace {


// The local files of a drag, in its order; none for a drag of anything else.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

// The list's rows are filled and ruled with these; a line is drawn from x1 up to, not including, x2.
void fillBox(QImage& target, int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top)
        return;
    QPainter painter(&target);
    painter.fillRect(QRect(left, top, right - left, bottom - top), color);
}

void drawLine(QImage& target, int x1, int y, int x2, const QColor& color) { fillBox(target, x1, y, x2, y + 1, color); }

} // namespace

ctlFancyList::ctlFancyList(QWidget* parent) : QFrame(parent), scrlBar_(new QScrollBar(Qt::Vertical, this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole list
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrlBar_->setSingleStep(25);
    scrlBar_->setPageStep(100);
    scrlBar_->setRange(0, 0);
    // Without this a click on the bar would take the focus, and with it the arrow keys, from the
    // list.
    scrlBar_->setFocusPolicy(Qt::NoFocus);
    scrlBar_->hide();
    // The bar repaints whatever Refresh says: the user moved it.
    connect(scrlBar_, &QScrollBar::valueChanged, this, [this] { paintList(); });
}

ctlFancyList::~ctlFancyList() = default;

QString ctlFancyList::itemText(int32_t Index) const { return listItems_.at(Index).text; }

// Trades places with the item at Index + 1, so the item goes one row further down the screen. The
// last item and an index out of range are left alone. A selection on the moved item goes with it.
void ctlFancyList::moveUp(int32_t Index)
{
    if (Index < 0 || Index >= Count() - 1)
        return;
    std::swap(listItems_[Index], listItems_[Index + 1]);
    if (selectedItem_ == Index)
        selectedItem_ = Index + 1;
    requestRedraw();
}

// The mirror of moveUp: the item goes to Index - 1, one row nearer the top, and the first item
// stays.
void ctlFancyList::moveDown(int32_t Index)
{
    if (Index <= 0 || Index >= Count())
        return;
    std::swap(listItems_[Index - 1], listItems_[Index]);
    if (selectedItem_ == Index)
        selectedItem_ = Index - 1;
    requestRedraw();
}

// Scrolls just far enough to show the row with one neighbour beyond it, and not at all when it
// already lies well inside. With rows of 20 in an area of 100 and the bar at 0, row 4 has top 80;
// 99 <= 100 holds, so the bar goes to 80 + 40 - 100 = 20 and row 5 shows too.
void ctlFancyList::focusOn(int32_t Index)
{
    const int h = rowHeight();
    const int top = Index * h;
    const int v = scrlBar_->value();
    const int H = listArea().height();
    int newValue = v;
    if (v + H - 1 <= top + h)
        newValue = top + 2 * h - H;
    else if (top <= v + 1)
        newValue = top - h;
    else
        return;
    // The first and last rows have no neighbour to show, so the target can fall outside the bar's
    // range.
    scrlBar_->setValue(std::clamp(newValue, 0, scrlBar_->maximum()));
}

void ctlFancyList::renderThumb(QImage& target, const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width,
                               int32_t Height) const
{
    if (!noThumbBlack_)
        fillBox(target, x, y, x + Width, y + Height, Qt::black);
    if (!Image || Image->hDC().isNull())
        return;
    // Centres a picture smaller than its box: 60 wide in a box of 100 starts 20 in. A larger one
    // starts at the box's corner.
    const int dx = Image->Width() < Width ? static_cast<int>(nearest((Width - Image->Width()) / 2.0)) : 0;
    const int dy = Image->Height() < Height ? static_cast<int>(nearest((Height - Image->Height()) / 2.0)) : 0;
    QPainter painter(&target);
    painter.drawImage(x + dx, y + dy, Image->hDC());
}

int32_t ctlFancyList::addItem(const QString& Text, const clsGDIImage* Image)
{
    item added{Text, nullptr};
    if (Image) {
        // Scaled once here, so a repaint only copies the picture.
        auto copy = std::make_shared<clsGDIImage>();
        // When the copy fails the item still gets its image object, so paintList calls renderThumb
        // for the row all the same.
        if (copy->copyFrom(Image, -1)) {
            const float f = static_cast<float>(modUtil::fitFactor(copy->Width(), copy->Height(), imageWidth_, imageHeight_));
            copy->Resize(static_cast<int32_t>(nearest(f * copy->Width())), static_cast<int32_t>(nearest(f * copy->Height())), 4);
        }
        added.image = std::move(copy);
    }
    listItems_.push_back(std::move(added));
    requestRedraw();
    return 0;
}

void ctlFancyList::Clear()
{
    listItems_.clear();
    selectedItem_ = -1;
    requestRedraw();
}

void ctlFancyList::removeItem(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return;
    listItems_.erase(listItems_.begin() + Index);
    // The selection is dropped whichever row goes, since the indexes after it have shifted. No
    // Click is sent.
    selectedItem_ = -1;
    requestRedraw();
}

void ctlFancyList::Scroll(int32_t Value)
{
    // A positive Value moves towards the top, 12 pixels a unit: from 100, Scroll(3) goes to 64.
    // The 64-bit sum cannot overflow before it is clamped.
    const int64_t wanted = int64_t(scrlBar_->value()) - int64_t(Value) * 12;
    scrlBar_->setValue(static_cast<int>(std::clamp<int64_t>(wanted, 0, scrlBar_->maximum())));
    requestRedraw();
}

void ctlFancyList::setNoThumbBlack(bool Value)
{
    noThumbBlack_ = Value;
    requestRedraw();
}

void ctlFancyList::setRefresh(bool Value)
{
    // Switching either way repaints at once, so changes made while refresh was off show up here
    // together.
    refresh_ = Value;
    updateScrollRange();
    paintList();
}

void ctlFancyList::setSelectedItem(int32_t Value)
{
    // An index out of range is ignored, so -1 does not clear the selection; Clear does. A valid
    // index sends Click even if that row was selected already.
    if (Value < 0 || Value >= Count())
        return;
    selectedItem_ = Value;
    requestRedraw();
    emit Click();
}

QString ctlFancyList::selectedText() const { return selectedItem_ < 0 ? QString() : listItems_[selectedItem_].text; }

void ctlFancyList::setItemHeight(int32_t Value)
{
    itemHeight_ = Value;
    requestRedraw();
}

void ctlFancyList::setImageHeight(int32_t Value)
{
    // Pictures already in the list keep the size they were scaled to in addItem; only the box they
    // are centred in changes. The same goes for the width.
    imageHeight_ = Value;
    requestRedraw();
}

void ctlFancyList::setImageWidth(int32_t Value)
{
    imageWidth_ = Value;
    requestRedraw();
}

void ctlFancyList::setPadding(int32_t Value)
{
    padding_ = Value;
    requestRedraw();
}

QColor ctlFancyList::scaleColor(const QColor& color, double factor)
{
    // Capped at 255 because brightening can overshoot: 220 x 1.25 would be 275.
    const auto scaled = [factor](int component) { return std::min(255, static_cast<int>(nearest(component * factor))); };
    return QColor(scaled(color.red()), scaled(color.green()), scaled(color.blue()));
}

QColor ctlFancyList::gradientLine(int32_t k, int32_t n, const QColor& light, const QColor& dark)
{
    const float f = 1.0f - static_cast<float>(k) / static_cast<float>(n);
    const auto mixed = [f](int darkPart, int lightPart) { return static_cast<int>(nearest((1.0 - f) * darkPart + double(f) * lightPart)); };
    return QColor(mixed(dark.red(), light.red()), mixed(dark.green(), light.green()), mixed(dark.blue(), light.blue()));
}

void ctlFancyList::requestRedraw()
{
    if (!refresh_)
        return;
    // The range comes first: a shorter list can pull the bar's value back, and paintList draws
    // from that value.
    updateScrollRange();
    paintList();
}

void ctlFancyList::updateScrollRange()
{
    // The pixels that do not fit: 10 rows of 50 in an area of 300 give a range of 0 to 200.
    const int64_t m = int64_t(Count()) * rowHeight() - listArea().height();
    // Beyond what the bar can hold the list scrolls as far as it can.
    scrlBar_->setRange(0, Count() > 0 && m > 0 ? static_cast<int>(std::min<int64_t>(m, 32767)) : 0);
}

void ctlFancyList::paintList()
{
    const QRect area = listArea();
    const int W = area.width(), H = area.height();
    if (W <= 0 || H <= 0) {
        buffer_ = QImage();
        update();
        return;
    }
    if (buffer_.size() != area.size())
        buffer_ = QImage(area.size(), QImage::Format_RGB32);
    // The active colours whatever the window's state: an inactive window's list, or one whose window
    // waits for a step, would otherwise look like a list that cannot be used.
    const QPalette& colors = palette();
    const auto colour = [&colors](QPalette::ColorRole role) { return colors.color(QPalette::Active, role); };
    buffer_.fill(colour(QPalette::Dark));

    const int v = scrlBar_->value();
    const int h = rowHeight();
    const int first = v / h;
    // One row extra, as both the top and bottom rows may be cut. With v = 130, h = 50 and H = 200,
    // rows 2 to 7 are drawn, of which 2 to 6 are in view.
    const int last = first + H / h + 1;
    // The bar shows exactly when there is something to scroll to.
    scrlBar_->setVisible(scrlBar_->maximum() > 0);

    const QColor highlight = colour(QPalette::Highlight);
    const QColor light = scaleColor(highlight, 1.25), dark = scaleColor(highlight, 0.75);
    for (int i = first; i <= std::min(last, Count() - 1); ++i) {
        // Negative for a first row that is partly scrolled off; the painter clips it.
        const int y0 = i * h - v;
        // The indent depends on thumbnails_ alone, so text lines up even in rows without a
        // picture. Padding 4 and image width 80 put the text at 92.
        const int textLeft = padding_ + (thumbnails_ ? imageWidth_ + 2 * padding_ : 0);
        const QRect textRect(QPoint(textLeft, y0 + padding_), QPoint(W - padding_ - 1, y0 + h - 1));
        QColor textColor;
        if (i == selectedItem_) {
            for (int k = 0; k <= h - 1; ++k)
                drawLine(buffer_, 0, y0 + k, W, gradientLine(k, h - 1, light, dark));
            textColor = colour(QPalette::HighlightedText);
        } else {
            // The row's last pixel line is left for the rule drawn next; a selected row has its
            // gradient there instead.
            fillBox(buffer_, 0, y0, W, y0 + h - 1, colour(QPalette::Base));
            drawLine(buffer_, 0, y0 + h - 1, W, colour(QPalette::Button));
            textColor = colour(QPalette::ButtonText);
        }
        const item& row = listItems_[i];
        if (thumbnails_ && row.image)
            renderThumb(buffer_, row.image.get(), padding_, y0 + padding_, imageWidth_, imageHeight_);
        if (textRect.width() > 0 && textRect.height() > 0) {
            QPainter painter(&buffer_);
            painter.setFont(font());
            painter.setPen(textColor);
            painter.setClipRect(textRect);
            QString text = row.text;
            // Leaves a plain line feed of a CR LF pair, which drawText takes as a line break.
            text.remove(u'\r');
            // No mnemonic: "&" is an ordinary character.
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    update();
}

void ctlFancyList::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = listArea();
    if (buffer_.isNull())
        painter.fillRect(area, palette().color(QPalette::Active, QPalette::Dark));
    else
        painter.drawImage(area.topLeft(), buffer_);
}

void ctlFancyList::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect area = listArea();
    const int width = scrlBar_->sizeHint().width();
    scrlBar_->setGeometry(area.right() + 1 - width, area.top(), width, std::max(0, area.height()));
    // A new size always gets a fresh picture, whatever Refresh says, so no stale size shows.
    updateScrollRange();
    paintList();
}

void ctlFancyList::selectAt(const QPointF& position)
{
    const double y = position.y() - listArea().top();
    // From list pixels to a row: bar at 130, y of 25 and rows of 50 give 155 / 50 = row 3. A click
    // below the last row clears the selection.
    const int r = static_cast<int>(nearest(scrlBar_->value() + y)) / rowHeight();
    selectedItem_ = r >= Count() ? -1 : r;
    requestRedraw();
}

void ctlFancyList::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        selectAt(event->position());
}

void ctlFancyList::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the list sends no Click, though the press has already moved the selection.
    if (event->button() != Qt::LeftButton || !listArea().contains(event->position().toPoint()))
        return;
    // The press's focus change can run a step that yields to the message loop (a host's frame grab
    // when an edit box loses the focus), where the release arrives before the press is handled: the
    // click is for the row under the release either way.
    selectAt(event->position());
    emit Click();
}

void ctlFancyList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void ctlFancyList::keyPressEvent(QKeyEvent* event)
{
    pressedKey_ = event->key();
    int moved = -1;
    // With nothing selected (-1), Down picks row 0 of a list that has rows, while Up does nothing.
    if (event->key() == Qt::Key_Up && selectedItem_ > 0)
        moved = selectedItem_ - 1;
    else if (event->key() == Qt::Key_Down && selectedItem_ < Count() - 1)
        moved = selectedItem_ + 1;
    if (moved < 0) {
        // Keys that move nothing go on to the parent widget.
        event->ignore();
        return;
    }
    // Set before focusOn, whose scrolling repaints at once and must show the new row as selected.
    selectedItem_ = moved;
    focusOn(moved);
    requestRedraw();
    emit Click();
}

void ctlFancyList::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are skipped, and so is a release whose press came before the list had
    // the focus.
    if (event->isAutoRepeat() || event->key() != pressedKey_)
        return;
    pressedKey_ = 0;
    const auto held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    emit keyUp(event->key(), (event->modifiers() & held) != 0);
}

void ctlFancyList::wheelEvent(QWheelEvent* event)
{
    // 120 is one notch; a touchpad's smaller steps add up to one.
    wheelRemainder_ += event->angleDelta().y();
    // Division rounds towards zero, so both directions gather alike: steps of 50, 50 and 50 give
    // 0, 0 and 1, with 30 carried over.
    const int units = wheelRemainder_ / 120;
    wheelRemainder_ -= units * 120;
    if (units != 0)
        Scroll(units);
    event->accept();
}

void ctlFancyList::dragEnterEvent(QDragEnterEvent* event)
{
    if (localFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ctlFancyList::dragMoveEvent(QDragMoveEvent* event)
{
    if (localFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ctlFancyList::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(files);
}

void ctlFancyList::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    requestRedraw();
}

void ctlFancyList::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    // The release will go to another widget, so the key is forgotten here.
    pressedKey_ = 0;
    requestRedraw();
}

void ctlFancyList::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // New system colours or a new font show at once, as far as Refresh lets them.
    if (event->type() == QEvent::PaletteChange)
        requestRedraw();
}

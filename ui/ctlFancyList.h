#pragma once
#include "render/clsGDIImage.h"
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QScrollBar;

// The program's owner-drawn list: rows of one or more text lines, each with an optional thumbnail
// at its left, single selection, a vertical scroll bar, wheel and arrow-key navigation. Its hosts
// drive it entirely: they set its sizes, fill it and set the selection, and get the clicks, double
// clicks, key releases and dropped files. Everything is drawn into a back buffer that a repaint only
// copies, so with Refresh false the old picture stays until the host switches it on again.
class ctlFancyList : public QFrame {
    Q_OBJECT
public:
    explicit ctlFancyList(QWidget* parent = nullptr);
    ~ctlFancyList() override;

    // Index 0 <= Index < Count.
    QString itemText(int32_t Index) const;
    // Exchanges items Index and Index + 1 (nothing for the last); the selection follows the item.
    void moveUp(int32_t Index);
    // Exchanges items Index - 1 and Index (nothing for 0); the selection follows the item.
    void moveDown(int32_t Index);
    // Scrolls the least that shows the item with one neighbouring row of margin.
    void focusOn(int32_t Index);
    // Draws a thumbnail box: black unless noThumbBlack, with the picture centred, unscaled.
    void renderThumb(QImage& target, const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width, int32_t Height) const;
    // Appends an item with the control's own copy of the picture, scaled to fit the thumbnail box.
    int32_t addItem(const QString& Text, const clsGDIImage* Image = nullptr);
    void Clear();
    void removeItem(int32_t Index);
    // Scrolls by Value units of 12 pixels; positive amounts towards the top.
    void Scroll(int32_t Value);

    bool noThumbBlack() const { return noThumbBlack_; }
    void setNoThumbBlack(bool Value);
    bool Refresh() const { return refresh_; }
    // Stores the switch and, either way, draws at once.
    void setRefresh(bool Value);
    bool Thumbnails() const { return thumbnails_; }
    void setThumbnails(bool Value) { thumbnails_ = Value; }
    int32_t selectedItem() const { return selectedItem_; }
    // A valid index selects the item and raises Click (also for the current one); others are ignored.
    void setSelectedItem(int32_t Value);
    QString selectedText() const;
    int32_t itemHeight() const { return itemHeight_; }
    void setItemHeight(int32_t Value);
    int32_t imageHeight() const { return imageHeight_; }
    void setImageHeight(int32_t Value);
    int32_t imageWidth() const { return imageWidth_; }
    void setImageWidth(int32_t Value);
    int32_t Padding() const { return padding_; }
    void setPadding(int32_t Value);
    int32_t Count() const { return static_cast<int32_t>(listItems_.size()); }

    // The list area: its picture (the back buffer) and its scroll bar.
    const QImage& backBuffer() const { return buffer_; }
    QScrollBar* scrlBar() const { return scrlBar_; }
    QRect listArea() const { return contentsRect(); }

    // Colour routines of the painting, on 0x00BBGGRR-free plain colours.
    static QColor scaleColor(const QColor& color, double factor);
    // The colour of line k of a gradient of n + 1 lines from light (k = 0) to dark (k = n).
    static QColor gradientLine(int32_t k, int32_t n, const QColor& light, const QColor& dark);

signals:
    void Click();
    void DblClick();
    // A key released while the list has the focus, after the list itself received its press (a
    // release alone, whose press went to a window that has closed since, is no key of the list);
    // shift: Shift, Ctrl, Alt or Meta was held.
    void keyUp(int key, bool shift);
    // Local files dropped on the list, in the drop's order.
    void filesDropped(const QStringList& files);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct item {
        QString text;
        std::shared_ptr<clsGDIImage> image;
    };
    void requestRedraw();
    // Selects the row at a position in the control (none below the last row).
    void selectAt(const QPointF& position);
    void updateScrollRange();
    void paintList();
    // Rows are at least 2 pixels high, so a row always has its separator and a gradient two ends.
    int32_t rowHeight() const { return itemHeight_ < 2 ? 2 : itemHeight_; }

    std::vector<item> listItems_;
    int32_t selectedItem_ = -1;
    int32_t itemHeight_ = 64;
    int32_t padding_ = 8;
    int32_t imageWidth_ = 0, imageHeight_ = 0;
    bool thumbnails_ = true;
    bool noThumbBlack_ = false;
    bool refresh_ = true;
    int wheelRemainder_ = 0;
    // The key whose press the list received and whose release has not come yet; 0 when none.
    int pressedKey_ = 0;
    QImage buffer_;
    QScrollBar* scrlBar_;
};

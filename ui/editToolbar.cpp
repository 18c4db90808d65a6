/*
 * Builds a fixed vertical toolbar from a list of button descriptions and gives its buttons one
 * common width. The bar is filled first and measured afterwards, because its size hint depends on
 * the captions; the measured width then goes through the same public function that sets any other
 * width.
 */
#include "ui/editToolbar.h"
#include <QAction>
#include <QHash>
#include <QStyle>
#include <QToolBar>

QToolBar* editToolbar(QWidget* parent, const std::vector<editButton>& buttons)
{
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("add"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("edit"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("remove"), QStyle::SP_TrashIcon},
        {QStringLiteral("up"), QStyle::SP_ArrowUp},
        {QStringLiteral("down"), QStyle::SP_ArrowDown},
        {QStringLiteral("compact"), QStyle::SP_TitleBarShadeButton},
    };
    auto* bar = new QToolBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const editButton& b : buttons) {
        if (b.picture.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        // A name that is not in the table yields the enum's zero value, so the button still
        // appears, with that icon.
        QAction* a = bar->addAction(bar->style()->standardIcon(pictures.value(b.picture)), b.caption);
        a->setToolTip(b.tip);
    }
    bar->adjustSize();
    setEditToolbarWidth(bar, bar->sizeHint().width());
    return bar;
}

void setEditToolbarWidth(QToolBar* bar, int width)
{
    bar->setFixedWidth(width);
    for (QAction* a : bar->actions())
        if (QWidget* b = bar->widgetForAction(a))
            b->setMinimumWidth(width - 4);
}

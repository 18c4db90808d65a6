#pragma once
#include "core/Dictionary.h"
#include "ui/ctlFancyList.h"
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>
#include <QWidget>

// What the title dialog's pages share: their place in the window, placing their controls, and the
// facts of a stream's information.
namespace frmTitle::page {

constexpr int left = 152, top = 4, width = 601, height = 313;

inline QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

template <class T> T* placed(T* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

inline QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

inline Variant infoItem(const std::shared_ptr<Dictionary>& info, const char* key) { return info->Item(QString::fromLatin1(key)); }

// A list page's toolbar: one column of buttons at the page's right edge, the list beside it.
inline void placeToolbar(QToolBar* bar, QWidget* page, ctlFancyList* list)
{
    bar->setParent(page);
    const int tw = bar->width();
    bar->setGeometry(page->width() - tw, 8, tw, bar->sizeHint().height());
    list->resize(page->width() - tw - 8, list->height());
}

}

#pragma once
#include <QString>
#include <vector>

class QToolBar;
class QWidget;

// One button of an edit toolbar; an empty picture is a separator. Pictures: "add", "edit",
// "remove", "up", "down", "compact".
struct editButton {
    QString picture, caption, tip;
};

// The one-column toolbar beside a list, in the main window and on the dialogs' list pages: small
// pictures with the caption beside them, every button as wide as the widest.
QToolBar* editToolbar(QWidget* parent, const std::vector<editButton>& buttons);
// Makes the column width pixels wide, every button as wide as the column.
void setEditToolbarWidth(QToolBar* bar, int width);

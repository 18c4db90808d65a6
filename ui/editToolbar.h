#pragma once
#include <QString>
#include <vector>

class QToolBar;
class QWidget;

// One button of a list page's toolbar; an empty picture is a separator. Pictures: "add", "edit",
// "remove", "up", "down".
struct editButton {
    QString picture, caption, tip;
};

// The one-column toolbar of the dialogs' list pages, as the main window's edit toolbar: small
// pictures with the caption beside them, every button as wide as the widest.
QToolBar* editToolbar(QWidget* parent, const std::vector<editButton>& buttons);

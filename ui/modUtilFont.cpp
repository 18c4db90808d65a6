/*
 * Walks the descendants of every top-level widget, at any depth, and changes the font family of
 * those whose class is in a fixed list.
 */
#include "ui/modUtilFont.h"
#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

namespace modUtil {

namespace {
// Buttons, labels, text boxes, lists, check and option boxes, the list control and the date picker.
constexpr const char* fontedKinds[] = {"QPushButton", "QLabel",       "QLineEdit",    "QTextEdit",
                                       "QPlainTextEdit", "QComboBox", "QCheckBox",    "ctlFancyList",
                                       "QRadioButton", "QListView",   "QDateTimeEdit"};

// inherits() accepts derived classes too, so a subclass of QPushButton needs no entry of its own.
bool takesSystemFont(const QWidget* control)
{
    for (const char* kind : fontedKinds)
        if (control->inherits(kind))
            return true;
    return false;
}
} // namespace

bool applySystemFont()
{
    const QString face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (face.isEmpty())
        return false;
    // A dialog owned by another window is reached twice, as a top-level widget and as a
    // descendant; setting the same family again changes nothing.
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!takesSystemFont(control))
                continue;
            QFont font = control->font();
            font.setFamily(face);
            control->setFont(font);
        }
    return true;
}

} // namespace modUtil

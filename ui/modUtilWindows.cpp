/*
 * Small helpers for window and control details: measuring a menu bar, converting between seconds
 * and a time picker, switching a close button and filling the language list.
 */
#include "ui/modUtilWindows.h"
#include "core/modMain.h"
#include <QComboBox>
#include <QMenuBar>
#include <QTimeEdit>

namespace modUtil {

int32_t menuBarHeight()
{
    // The bar is never shown; one menu gives its size hint an item to measure.
    QMenuBar bar;
    bar.addMenu(QStringLiteral("File"));
    return bar.sizeHint().height();
}

void setTimePicker(QTimeEdit* picker, int32_t seconds)
{
    // For example, 3725 gives hour 1, minute 2 and second 5.
    const int32_t hour = seconds / 3600;
    const int32_t minute = (seconds - 3600 * hour) / 60;
    picker->setTime(QTime(hour, minute, seconds - 3600 * hour - 60 * minute));
}

int32_t getTimePicker(const QTimeEdit* picker)
{
    const QTime time = picker->time();
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

int32_t enableCloseButton(QWidget* window, bool enable)
{
    if (!window || !window->isWindow())
        return -1;
    // Read first, because changing a window flag hides the window.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::CustomizeWindowHint, true);
    window->setWindowFlag(Qt::WindowCloseButtonHint, enable);
    if (visible)
        window->show();
    return 0;
}

void fillLanguageCombo(QComboBox* combo)
{
    combo->clear();
    if (!langCodes)
        return;
    for (const auto& [code, name] : langCodes->entries())
        combo->addItem(name.toText() + QStringLiteral(" (") + code + u')');
}

}

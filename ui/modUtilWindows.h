#pragma once
#include <cstdint>

class QComboBox;
class QTimeEdit;
class QWidget;

// The window services of modUtil.
namespace modUtil {

// The height of a menu bar, in pixels.
int32_t menuBarHeight();
// Sets the picker to the time of day the seconds give (less than one day) and reads it back.
void setTimePicker(QTimeEdit* picker, int32_t seconds);
int32_t getTimePicker(const QTimeEdit* picker);
// Enables or greys the window's close button. 0, or -1 when the widget is not a window. A visible
// window is shown again after the change (the window system makes it anew).
int32_t enableCloseButton(QWidget* window, bool enable);
// One entry per language of langCodes, in file order, "<name> (<code>)": a list position is the
// language number of audio tracks and subtitles.
void fillLanguageCombo(QComboBox* combo);

}

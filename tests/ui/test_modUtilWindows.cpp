/*
 * Checks the helpers that move values between Qt widgets and plain data: seconds through a time
 * edit, the dictionary of languages into a combo box, and the close button flag of a window. The
 * language test swaps the global langCodes for a small one and puts it back.
 */
#include "core/modMain.h"
#include "ui/modUtilWindows.h"
#include <QComboBox>
#include <QDialog>
#include <QTimeEdit>
#include <gtest/gtest.h>

TEST(modUtilWindows, aTimePickerGivesBackTheSecondsItWasSetTo)
{
    QTimeEdit picker;
    picker.setDisplayFormat("HH:mm:ss");
    // 3725 = 1 * 3600 + 2 * 60 + 5, hence 01:02:05; below, 0 and 86399 are the first and last
    // second of a day.
    modUtil::setTimePicker(&picker, 3725);
    EXPECT_EQ(picker.time(), QTime(1, 2, 5));
    for (const int seconds : {0, 59, 3725, 86399}) {
        modUtil::setTimePicker(&picker, seconds);
        EXPECT_EQ(modUtil::getTimePicker(&picker), seconds);
    }
}

TEST(modUtilWindows, theLanguageListKeepsTheFileOrder)
{
    const auto saved = langCodes;
    langCodes = Dictionary::create();
    // Added against alphabetical order, so a sorted list would fail.
    langCodes->Add("zu", "Zulu");
    langCodes->Add("en", "English");
    QComboBox combo;
    // Filling must remove this entry: only two are expected.
    combo.addItem("from the design");
    modUtil::fillLanguageCombo(&combo);
    // Restored before the ASSERT, which leaves the test when it fails.
    langCodes = saved;
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "Zulu (zu)");
    EXPECT_EQ(combo.itemText(1), "English (en)");
}

TEST(modUtilWindows, theCloseButtonOfAWindowIsGreyedAndBack)
{
    QDialog window;
    QWidget child(&window);
    EXPECT_EQ(modUtil::enableCloseButton(&child, false), -1);
    EXPECT_EQ(modUtil::enableCloseButton(nullptr, false), -1);
    window.show();
    // Qt hides a window whose flags change, so the visibility check below proves that the helper
    // leaves it shown.
    EXPECT_EQ(modUtil::enableCloseButton(&window, false), 0);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(modUtil::enableCloseButton(&window, true), 0);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GT(modUtil::menuBarHeight(), 0);
}

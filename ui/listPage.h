#pragma once
#include "core/clsObjectArray.h"
#include "ui/ctlFancyList.h"
#include <QString>
#include <functional>

class QObject;
class QToolBar;
class QWidget;

// What the list pages of the dialogs have in common (the title dialog's video, audio and subtitle
// lists, the track editor's list of parts): their keys and toolbar, the rebuild that keeps the
// selection, the move of the selected item and its removal after a question. The list mirrors a
// model list item for item; the page says how it fills the list and what else a change rebuilds.
namespace listPage {

// A list's commands; an empty one has neither a key nor a button.
struct Commands {
    std::function<void()> add, edit, remove, moveUp, moveDown;
};

// A key released over the list (ctlFancyList::keyUp): Insert adds, Enter edits, Delete removes,
// each with no modifier.
void keyUp(const Commands& commands, int key, bool shift);

// Connects the list's commands: the toolbar's buttons, separators skipped, run the commands present
// in the order add, edit, remove, move up, move down; the list's keys run theirs (keyUp); Ctrl+Up
// and Ctrl+Down, pressed while the list has the focus, move; a double click edits.
void connectCommands(ctlFancyList* list, QToolBar* bar, QObject* context, const Commands& commands);

// The one existing file the user picks in the open-file dialog for an Add, or an empty text.
QString pickOneFile(QWidget* owner, const QString& title, const QString& filter);

// Rebuilds the list with painting off while fill adds the items; then selects again the position
// selected before when the new list has it, else item 0 (an empty list selects nothing), and with
// focus scrolls it into view.
void rebuild(ctlFancyList* list, const std::function<void()>& fill, bool focus);

// The question before a removal. With an ask-again key it is asked only while the key reads 1 and
// offers "Do not display this again", which writes the key 0 whatever the answer. lastItem, when
// not empty, refuses the removal of the only item left.
struct Removal {
    QString question, askAgainKey, lastItem;
};

// False when the removal of the selected item is refused or answered No.
bool removalConfirmed(const ctlFancyList* list, const Removal& removal);

// Removes the selected item from items after the question; then rebuild.
template <class T>
void removeSelected(ctlFancyList* list, clsObjectArray<T>& items, const Removal& removal, const std::function<void()>& rebuild)
{
    const int32_t i = list->selectedItem();
    if (i < 0 || i >= items.Count() || !removalConfirmed(list, removal))
        return;
    items.Remove(i);
    rebuild();
}

// Moves the selected item one place, up (step -1) or down (+1), in items; nothing at the list's
// edge. Then rebuild, and the item is selected at its new place (with focus, scrolled into view).
template <class T>
void moveSelected(ctlFancyList* list, clsObjectArray<T>& items, int step, const std::function<void()>& rebuild, bool focus)
{
    const int32_t p = list->selectedItem();
    if (p < 0 || p + step < 0 || p + step >= list->Count())
        return;
    if (step < 0)
        items.moveBackward(p);
    else
        items.moveForward(p);
    rebuild();
    list->setSelectedItem(p + step);
    if (focus)
        list->focusOn(p + step);
}

}

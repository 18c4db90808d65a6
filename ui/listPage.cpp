/*
 * Gives a list page its shared behaviour from a set of commands that may be partly empty. Keys,
 * shortcuts, double clicks and toolbar buttons are tied to the commands present; rebuild refills
 * the list through the caller's function and restores the selection; removalConfirmed decides
 * whether a removal goes ahead, with the configuration remembering a question switched off.
 */
#include "ui/listPage.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QToolBar>
#include <iterator>
#include <utility>

namespace listPage {

namespace {
using command = std::function<void()> Commands::*;
// Pointers to members, so one loop can pick from any Commands. The toolbars must keep this order.
const command inToolbarOrder[] = {&Commands::add, &Commands::edit, &Commands::remove, &Commands::moveUp, &Commands::moveDown};
}

void keyUp(const Commands& commands, int key, bool shift)
{
    const std::pair<int, command> keys[] = {{Qt::Key_Insert, &Commands::add},
                                            {Qt::Key_Return, &Commands::edit},
                                            {Qt::Key_Enter, &Commands::edit},
                                            {Qt::Key_Delete, &Commands::remove}};
    for (const auto& [k, run] : keys)
        if (k == key && !shift && commands.*run) {
            (commands.*run)();
            return;
        }
}

void connectCommands(ctlFancyList* list, QToolBar* bar, QObject* context, const Commands& commands)
{
    // The lambda holds its own copy, so the caller's Commands may be a local.
    QObject::connect(list, &ctlFancyList::keyUp, context, [commands](int key, bool shift) { keyUp(commands, key, shift); });
    // The moves are the list's shortcuts: they run on the press, which then never reaches the list's
    // own arrow keys, so the item moved is the selected one and it stays selected. Held down, the key
    // walks it on.
    for (const auto& [key, run] : {std::pair{Qt::CTRL | Qt::Key_Up, &Commands::moveUp}, std::pair{Qt::CTRL | Qt::Key_Down, &Commands::moveDown}})
        if (commands.*run) {
            auto* shortcut = new QShortcut(QKeySequence(key), list);
            // Only the list's own focus triggers it, so two lists in one window do not compete for
            // the keys.
            shortcut->setContext(Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, context, commands.*run);
        }
    if (commands.edit)
        QObject::connect(list, &ctlFancyList::DblClick, context, commands.edit);
    size_t next = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        // Passes over empty commands: without edit, the second button gets remove.
        while (next < std::size(inToolbarOrder) && !(commands.*inToolbarOrder[next]))
            ++next;
        // Buttons left over get no connection here.
        if (next == std::size(inToolbarOrder))
            return;
        QObject::connect(action, &QAction::triggered, context, commands.*inToolbarOrder[next++]);
    }
}

QString pickOneFile(QWidget* owner, const QString& title, const QString& filter)
{
    // Files that must exist, no read-only box, filter 1.
    const std::shared_ptr<Dictionary> files = commonDialog->openFile(owner, title, filter, QString(), QString(), 4100, 1);
    return files && files->Count() > 0 ? files->entries().first().second.toText() : QString();
}

void rebuild(ctlFancyList* list, const std::function<void()>& fill, bool focus)
{
    // Must be read before Clear empties the list.
    const int32_t selected = list->selectedItem();
    list->setRefresh(false);
    list->Clear();
    fill();
    list->setRefresh(true);
    if (list->Count() == 0)
        return;
    // If the last of three items (2) was removed, two remain; 2 is then out of range and item 0 is
    // selected.
    const int32_t now = selected >= 0 && selected < list->Count() ? selected : 0;
    list->setSelectedItem(now);
    if (focus)
        list->focusOn(now);
}

bool removalConfirmed(const ctlFancyList* list, const Removal& removal)
{
    // Tested before the ask-again key, so the only item stays even when the question is switched
    // off.
    if (!removal.lastItem.isEmpty() && list->Count() == 1) {
        frmDialog::Display(removal.lastItem, 0x21);
        return false;
    }
    const bool askAgain = !removal.askAgainKey.isEmpty();
    if (askAgain && configuration->ReadSetting(removal.askAgainKey, int16_t(1)).toLong() != 1)
        return true;
    const int answer = frmDialog::Display(removal.question, 0x84, askAgain);
    // Stored before the answer is judged, so a No given with the box ticked also switches the
    // question off; later removals then go ahead unasked.
    if (askAgain && (answer & 0x20))
        configuration->WriteSetting(removal.askAgainKey, int16_t(0));
    return !(answer & 8);
}

}

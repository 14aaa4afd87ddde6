// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/field_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace orlith
{
namespace
{

// The menu's corner lies this far inside the field's, clear of its focus frame.
constexpr int KeyboardMenuInset = 12;

bool OpensMenu(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

} // namespace

TFieldMenu::TFieldMenu(QWidget* field) : QObject(field), Field(field)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    field->installEventFilter(this);
}

QAction* TFieldMenu::AddCommand(const QString& text, const QKeySequence& key,
                                std::function<void()> command)
{
    auto* action = new QAction(text, Field);
    action->setShortcut(key);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, std::move(command));
    Field->addAction(action);
    return action;
}

void TFieldMenu::AddSeparator()
{
    auto* separator = new QAction(Field);
    separator->setSeparator(true);
    Field->addAction(separator);
}

QPoint TFieldMenu::KeyboardPosition()
{
    return {KeyboardMenuInset, KeyboardMenuInset};
}

bool TFieldMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Field)
        return false;
    // Some desktops turn the Menu key into a context menu request of their
    // own, placed at the mouse; it opens at the field as well.
    const bool keyPressed =
        event->type() == QEvent::KeyPress && OpensMenu(*static_cast<QKeyEvent*>(event));
    const bool keyboardRequest =
        event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (!keyPressed && !keyboardRequest)
        return false;
    Open(KeyboardPosition());
    return true;
}

void TFieldMenu::Open(QPoint position)
{
    if (Field->actions().isEmpty())
        return;
    QMenu::exec(Field->actions(), Field->mapToGlobal(position), nullptr, Field);
}

} // namespace orlith

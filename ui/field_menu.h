// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The field's context menu from the keyboard. A right click opens the menu of
// the field's actions at the mouse (Qt::ActionsContextMenu); on the focused
// field the Menu key and Shift+F10 open the same menu at the field itself,
// where the keyboard user is, rather than wherever the mouse happens to be.
// Each command's key works anywhere in the window and shows beside its entry.

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace orlith
{

class TFieldMenu final : public QObject
{
  public:
    // Watches the keys of `field`, whose actions are the menu's entries; owned
    // by the field.
    explicit TFieldMenu(QWidget* field);

    // Adds an entry at the end of the menu that runs `command`; its action.
    QAction* AddCommand(const QString& text, const QKeySequence& key,
                        std::function<void()> command);
    void AddSeparator();

    // Where the keyboard opens the menu, in the field's coordinates.
    static QPoint KeyboardPosition();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shows the menu at `position` in the field until it is closed.
    void Open(QPoint position);

    QWidget* Field;
};

} // namespace orlith

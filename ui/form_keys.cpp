// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/form_keys.h"

#include "ui/picture_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace orlith
{
namespace
{

// The focused field's frame, wide enough to see on any picture.
constexpr int FieldFocusFrame = 3;

} // namespace

QKeySequence TFormKeys::ShotKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}

TFormKeys::TFormKeys(QWidget& form, const TFormControls& controls,
                     std::function<void(std::size_t)> choose)
    : QObject(&form), Marks(controls.ChoiceMarks()), Choose(std::move(choose))
{
    // The shortcuts press the buttons, so a key does exactly what a click does.
    const std::pair<QToolButton*, QKeySequence> keys[] = {
        {controls.SpeedButton1, QKeySequence(Qt::Key_F5)},
        {controls.SpeedButton2, QKeySequence(Qt::Key_Escape)},
        {controls.SpeedButton5, ShotKey()},
        {controls.SpeedButton6, QKeySequence(Qt::Key_F1)},
        {controls.SpeedButton3, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {controls.SpeedButton4, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto& [button, key] : keys)
    {
        // Two shortcuts on one key would cancel each other: Shot's key is the
        // field menu's, which presses Shot too.
        if (button != controls.SpeedButton5)
        {
            auto* shortcut = new QShortcut(key, &form);
            connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
        }
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(button->text(), key.toString(QKeySequence::NativeText)));
        button->installEventFilter(this);
    }

    for (TImage* mark : Marks)
    {
        mark->setFocusPolicy(Qt::TabFocus);
        mark->installEventFilter(this);
    }

    // The field takes the focus from the keyboard, for its menu (Menu key,
    // Shift+F10), and shows it with a frame.
    controls.Image1->setFocusPolicy(Qt::TabFocus);
    controls.Image1->SetFocusFrame(FieldFocusFrame);

    std::vector<QWidget*> order;
    for (QToolButton* button : controls.Buttons())
        order.push_back(button);
    order.insert(order.end(), Marks.begin(), Marks.end());
    for (QLineEdit* input : controls.ParameterEdits())
        order.push_back(input);
    order.push_back(controls.Image1);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool TFormKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto mark = std::find(Marks.begin(), Marks.end(), watched);
    if (mark != Marks.end() && ChooseWithKey(static_cast<std::size_t>(mark - Marks.begin()), key))
        return true;
    if (auto* button = qobject_cast<QToolButton*>(watched);
        button != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter))
    {
        button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TFormKeys::ChooseWithKey(std::size_t markIndex, int key)
{
    // Space or Enter chooses the particle of the focused mark, the arrows
    // choose and focus a neighbour.
    std::size_t chosen = markIndex;
    if (key == Qt::Key_Up || key == Qt::Key_Left)
        chosen = (markIndex + Marks.size() - 1) % Marks.size();
    else if (key == Qt::Key_Down || key == Qt::Key_Right)
        chosen = (markIndex + 1) % Marks.size();
    else if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter &&
             key != Qt::Key_Select)
        return false;
    Marks[chosen]->setFocus(Qt::TabFocusReason);
    Choose(chosen);
    return true;
}

} // namespace orlith

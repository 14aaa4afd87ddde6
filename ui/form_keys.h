// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The main window from the keyboard: each button's key, shown in its tooltip;
// Enter presses the focused button, as Space does; the particles' marks act
// as one group of radio buttons; Tab goes through the buttons in rows, the
// marks, the parameter fields and the field, which shows its focus.

#include "ui/form_controls.h"

#include <QKeySequence>
#include <QObject>
#include <array>
#include <cstddef>
#include <functional>

namespace orlith
{

class TFormKeys final : public QObject
{
  public:
    // The keys of `form`'s `controls`; `choose(i)` chooses the particle of
    // the i-th mark as a click on it does. Owned by the form.
    TFormKeys(QWidget& form, const TFormControls& controls,
              std::function<void(std::size_t)> choose);

    // Shot's key, which the field menu's "Save picture as..." holds and shows.
    static QKeySequence ShotKey();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether `key` on the mark at `markIndex` chose a particle.
    bool ChooseWithKey(std::size_t markIndex, int key);

    std::array<TImage*, 4> Marks;
    std::function<void(std::size_t)> Choose;
};

} // namespace orlith

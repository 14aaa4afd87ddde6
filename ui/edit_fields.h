// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The scene setup's parameter fields over the window's edit boxes, with the
// decimal separator of the user's locale.

#include "sim/scene.h"

#include <array>

class QLineEdit;

namespace orlith
{

// The user's decimal separator, as the desktop's locale gives it. A separator
// that is no single ASCII character (a few scripts use their own) is read and
// written as ".".
char UserDecimalSeparator();

class TEditFields final : public ParameterFields
{
  public:
    // The edit boxes of Diameter, Step, Flux, Free, Total, Cycles and
    // Collisions; they must outlive this object.
    TEditFields(QLineEdit* diameter, QLineEdit* step, QLineEdit* flux, QLineEdit* free,
                QLineEdit* total, QLineEdit* cycles, QLineEdit* collisions);

    std::string Text(TParameterField field) const override;
    void SetText(TParameterField field, const std::string& text) override;
    char DecimalSeparator() const override { return Separator; }

  private:
    QLineEdit* Edit(TParameterField field) const;

    std::array<QLineEdit*, ParameterFieldCount> Edits; // in the order of TParameterField
    char Separator;
};

} // namespace orlith

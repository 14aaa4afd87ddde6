// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/edit_fields.h"

#include <QLineEdit>
#include <QLocale>

namespace orlith
{

char UserDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.size() == 1 && separator.at(0).unicode() < 0x80)
        return static_cast<char>(separator.at(0).unicode());
    return '.';
}

TEditFields::TEditFields(QLineEdit* diameter, QLineEdit* step, QLineEdit* flux, QLineEdit* free,
                         QLineEdit* total, QLineEdit* cycles, QLineEdit* collisions)
    : Edits{diameter, step, flux, free, total, cycles, collisions},
      Separator(UserDecimalSeparator())
{
}

std::string TEditFields::Text(TParameterField field) const
{
    return Edit(field)->text().toStdString();
}

void TEditFields::SetText(TParameterField field, const std::string& text)
{
    Edit(field)->setText(QString::fromStdString(text));
}

QLineEdit* TEditFields::Edit(TParameterField field) const
{
    return Edits[static_cast<std::size_t>(field)];
}

} // namespace orlith

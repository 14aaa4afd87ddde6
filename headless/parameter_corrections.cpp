// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/parameter_corrections.h"

namespace orlith
{
// Finds which typed parameter texts count as corrections: the typed texts are set into a plain
// field set, ExplainCorrection sets each against the corrected fields, and the field's name is
// there to label the note.
std::string_view ParameterFieldName(TParameterField field)
{
    switch (field)
    {
    case TParameterField::Free:
        return "free";
    case TParameterField::Flux:
        return "flux";
    case TParameterField::Diameter:
        return "diameter";
    // Step has no case of its own.
    default:
        return "step";
    }
}

std::vector<TParameterCorrection> ParameterCorrections(const TParameterTexts& typed,
                                                       const ParameterFields& corrected)
{
    PlainParameterFields typedFields;
    SetParameterTexts(typedFields, typed);
    std::vector<TParameterCorrection> corrections;
    for (const TParameterField field : ParameterTextFields)
    {
        std::string note = ExplainCorrection(field, typedFields.Text(field), corrected);
        // An empty note means nothing to report, so the result may be empty.
        if (!note.empty())
            corrections.push_back({field, std::move(note)});
    }
    return corrections;
}

} // namespace orlith

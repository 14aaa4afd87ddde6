// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/state_files.h"

#include "ui/file_paths.h"
#include "ui/message_boxes.h"

#include <string>

namespace orlith
{

// Saves and loads runs through the state file functions, whose error text goes into a message box
// when they fail. A save takes the parameter texts from the state, not from the window's fields,
// which may hold edits that the scene was not built from.
bool SaveStateFile(QWidget* parent, const QString& path, const SimulationState& state,
                   const TRaster& field, uint64_t seed)
{
    std::string error;
    if (WriteRunStateFile(ToPath(path), state, field, ParameterTextsOf(state), seed, error))
        return true;
    ShowError(
        parent,
        QStringLiteral("The state could not be saved: %1.").arg(QString::fromStdString(error)));
    return false;
}

std::optional<TSavedRun> LoadStateFile(QWidget* parent, const QString& path)
{
    std::string error;
    std::optional<TSavedRun> saved = ReadRunStateFile(ToPath(path), error);
    if (!saved)
        ShowError(parent, QStringLiteral("The state could not be loaded: %1.")
                              .arg(QString::fromStdString(error)));
    return saved;
}

void ShowArithmeticChange(QWidget* parent, const QString& path, const TSavedRun& run)
{
    // An empty note means there is nothing to tell, so no box opens.
    if (const std::string note = ArithmeticChangeNote(run); !note.empty())
        ShowInformation(parent, QStringLiteral("%1: %2.").arg(path, QString::fromStdString(note)));
}

} // namespace orlith

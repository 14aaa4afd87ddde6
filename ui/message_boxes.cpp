// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/message_boxes.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>

namespace orlith
{

// Shows the window's messages through Qt's static message boxes, which return only once the user
// has closed the box.
void ShowError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text);
}

void ShowInformation(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QGuiApplication::applicationDisplayName(), text);
}

void ShowSaveFailure(QWidget* parent, const QString& what, const QString& file,
                     const QString& error)
{
    // Filling all three places in one arg call keeps a file name that holds %1 from being taken
    // for a place itself.
    ShowError(parent,
              QStringLiteral("%1 as \"%2\": %3.").arg(what, QDir::toNativeSeparators(file), error));
}

bool AskToReplace(QWidget* parent, const QString& path)
{
    // Only Yes counts: closing the box with Escape gives No and so false.
    return QMessageBox::question(parent, QGuiApplication::applicationDisplayName(),
                                 QStringLiteral("\"%1\" already exists. Replace it?")
                                     .arg(QDir::toNativeSeparators(path))) == QMessageBox::Yes;
}

} // namespace orlith

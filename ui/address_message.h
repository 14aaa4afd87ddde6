// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The message shown when the desktop cannot open a web page (no browser is
// set up): the address as selectable text, and a button that copies it to
// the clipboard. It does not block the window: a run goes on while it shows.

#include <QDialog>
#include <QUrl>

class QLineEdit;
class QPushButton;

namespace orlith
{

class TAddressMessage final : public QDialog
{
    Q_OBJECT

  public:
    TAddressMessage(const QUrl& address, QWidget* parent);

    QLineEdit* Address;      // read-only, selectable
    QPushButton* CopyButton; // copies the address; the message stays open
    QPushButton* CloseButton;
};

// Shows the message for `address`, owned by `parent` and deleted when closed.
TAddressMessage* ShowAddressMessage(const QUrl& address, QWidget* parent);

} // namespace orlith

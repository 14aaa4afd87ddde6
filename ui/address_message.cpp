// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/address_message.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlith
{

TAddressMessage::TAddressMessage(const QUrl& address, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* text = new QLabel(QStringLiteral("The desktop could not open this web page; no web "
                                           "browser may be set up. Its address is:"),
                            this);
    text->setWordWrap(true);
    Address = new QLineEdit(address.toString(), this);
    Address->setReadOnly(true);
    Address->setAccessibleName(QStringLiteral("Web address"));
    Address->setMinimumWidth(Address->fontMetrics().horizontalAdvance(Address->text()) + 24);
    auto* buttons = new QDialogButtonBox(this);
    CopyButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    CloseButton = buttons->addButton(QDialogButtonBox::Close);
    connect(CopyButton, &QPushButton::clicked, this,
            [this]
            {
                QGuiApplication::clipboard()->setText(Address->text());
                Address->selectAll();
            });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(Address);
    layout->addWidget(buttons);
    Address->selectAll();
    Address->setFocus();
}

TAddressMessage* ShowAddressMessage(const QUrl& address, QWidget* parent)
{
    auto* message = new TAddressMessage(address, parent);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->show();
    return message;
}

} // namespace orlith

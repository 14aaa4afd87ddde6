// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A panel label that answers the mouse: OnMouseUp for the release of any
// button over it (the particle names), OnClick for a left click that ends over
// it (the links).

#include <QLabel>
#include <functional>

namespace orlith
{

class TLabel final : public QLabel
{
  public:
    TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

    std::function<void()> OnClick;
    std::function<void()> OnMouseUp;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace orlith

// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/about_box.h"

#include "sim/engine.h"
#include "sim/move_kernel.h"
#include "ui/application_icon.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace orlith
{
namespace
{

constexpr int IconSize = 64;

const QString LicenceNotice = QStringLiteral(
    "Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this "
    "program except in compliance with the License. You may obtain a copy of the License at<br>"
    "<a href=\"https://www.apache.org/licenses/LICENSE-2.0\">"
    "https://www.apache.org/licenses/LICENSE-2.0</a>.<br><br>"
    "Unless required by applicable law or agreed to in writing, software distributed under "
    "the License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY "
    "KIND, either express or implied. See the License for the specific language governing "
    "permissions and limitations under the License.");

} // namespace

QString AboutText()
{
    // The window runs the engine with its own choice of threads.
    const int threads = EngineThreads(TEngineOptions{});
    // A build without a build type names none.
    QStringList build{QStringLiteral(ORLITH_BUILD_TYPE), QStringLiteral(ORLITH_COMPILER),
                      QStringLiteral("Qt ") + QString::fromLatin1(qVersion())};
    build.removeAll(QString());
    return QStringLiteral("<h3>Orlith Simulator %1</h3>"
                          "<p>Build: %2</p>"
                          "<p>Engine: %3 vector unit, %4 %5</p>"
                          "<p>Copyright 2026 Tandrel</p><p>%6</p>")
        .arg(QStringLiteral(ORLITH_VERSION), build.join(QStringLiteral(", ")),
             QString::fromUtf8(MoveKernelTarget().data(),
                               static_cast<qsizetype>(MoveKernelTarget().size())),
             QString::number(threads),
             threads == 1 ? QStringLiteral("thread") : QStringLiteral("threads"), LicenceNotice);
}

void ShowAboutBox(QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("About Orlith"));
    box.setIconPixmap(ApplicationIcon().pixmap(IconSize, IconSize));
    box.setTextFormat(Qt::RichText);
    // The licence's address opens in the browser.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.setText(AboutText());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace orlith

/*
 * Shows the closing text and, on Next, sends the wizard back to the connection page, where the
 * driver is created and its version checked again for another run.
 */
#include "wizard/fmuFinalMessage.h"

#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QLabel>
#include <QVBoxLayout>

TfmFinalMessage::TfmFinalMessage()
{
    setWindowTitle(QStringLiteral("Завершение"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Все шаги выполнены. \nНажмите \"Далее\" для возврата в начало"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmFinalMessage::Next()
{
    Controller()->NextPageClass = PageClass::TfmConnectDevice;
}

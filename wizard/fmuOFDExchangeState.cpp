/*
 * Asks the register how many documents still wait to be sent to the OFD and shows the count or a
 * success text. FormShow and the refresh button share UpdateState, which queries the register anew
 * each time. Next leads to the final page whatever the count was.
 */
#include "wizard/fmuOFDExchangeState.h"

#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmOFDExchangeState::TfmOFDExchangeState()
{
    setWindowTitle(QStringLiteral("Проверка отправки данных в ОФД"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    lblInfo = vcl::NewLabel(this, "lblInfo", QString());
    lblInfo->setWordWrap(true);
    // Room for the longest texts (an error and its advice), so a longer
    // text never squeezes under the buttons.
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setMinimumHeight(lblInfo->fontMetrics().lineSpacing() * 4);
    layout->addWidget(lblInfo);
    auto* row = new QHBoxLayout;
    btnRefresh = vcl::NewButton(this, "btnRefresh", QStringLiteral("Обновить состояние"), this,
                                &TfmOFDExchangeState::UpdateState);
    row->addWidget(btnRefresh);
    row->addStretch(1);
    layout->addLayout(row);
    lblWait = vcl::NewLabel(this, "lblWait", QStringLiteral("Дождитесь отправки всех документов в ОФД"));
    lblWait->hide();
    layout->addWidget(lblWait);
    layout->addStretch(1);
}

void TfmOFDExchangeState::FormShow()
{
    UpdateState();
}

void TfmOFDExchangeState::UpdateState()
{
    // Declared first, so it is destroyed last: the session lock is released before it acts, also
    // when a driver call raises.
    const TDisconnectGuard disconnect;
    TKelvo& d = RequireDriver();
    int count = 0;
    {
        // Keeps the query and the reading of its result together, since MessageCount is held in
        // the shared driver object. The lock ends before the label is changed.
        const TKelvo::TSessionLock lock = d.SessionLock();
        // An error leaves here before the label is touched, so the previous text stays.
        CheckDriverResult(d.FNGetInfoExchangeStatus());
        count = d.MessageCount();
    }
    if (count != 0)
        lblInfo->setText(QStringLiteral("Кол-во неотправленных документов в ОФД: %1\nПроверьте настройки соединения с Интернет")
                             .arg(count));
    else
        lblInfo->setText(QStringLiteral("Все документы успешно отправлены в ОФД\nНажмите \"Далее\""));
}

void TfmOFDExchangeState::Next()
{
    Controller()->NextPageClass = PageClass::TfmFinalMessage;
}

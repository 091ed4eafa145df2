/*
 * Collects the factory code, automat number and FN model from the page and the serials and model
 * from the register, then writes them to a text file. Next reads the register before it opens the
 * save dialog, so a driver error comes up before the user picks a file. The page changes last,
 * after the file is written.
 */
#include "wizard/fmuKKTParamsN7.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untN7.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfmKKTParamsN7::TfmKKTParamsN7()
{
    setWindowTitle(QStringLiteral("Сохранить параметры ФР (N7)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    auto* form = new QFormLayout;
    edtFactoryCode = vcl::NewEdit(this, "edtFactoryCode");
    edtAutomatNumber = vcl::NewEdit(this, "edtAutomatNumber");
    cbbModelFN = vcl::NewCombo(this, "cbbModelFN", {.Items = {"1.0", "1.05", "1.1"}});
    cbbModelFN->setCurrentIndex(0);
    for (QWidget* field : {static_cast<QWidget*>(edtFactoryCode), static_cast<QWidget*>(edtAutomatNumber),
                           static_cast<QWidget*>(cbbModelFN)})
        field->setFixedWidth(200);
    vcl::AddRow(form, QStringLiteral("Код завода:"), edtFactoryCode);
    vcl::AddRow(form, QStringLiteral("Номер автомата:"), edtAutomatNumber);
    vcl::AddRow(form, QStringLiteral("Модель ФН:"), cbbModelFN);
    layout->addLayout(form);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Нажмите \"Далее\", чтобы сохранить параметры ФР в файл"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmKKTParamsN7::Next()
{
    TController& c = *Controller();
    TRegParams& r = c.RegParams;
    TN7KKTParamsRec p;
    p.FactoryCode = edtFactoryCode->text();
    p.AutomatNumber = edtAutomatNumber->text();
    // Stored before the driver calls, so it stays in RegParams even when a read fails or the save
    // is cancelled. N7FactoryCode is stored later, once the reads have succeeded.
    r.AutomatNumber = p.AutomatNumber;

    TKelvo& d = RequireDriver();
    CheckDriverResult(d.ReadSerialNumber());
    p.KKTSerial = d.SerialNumber();
    CheckDriverResult(d.GetDeviceMetrics());
    p.KKTModel = d.UDescription();
    p.KKTModelNumber = QString::number(d.UModel());
    // SerialNumber now gives the FN's serial instead of the register's, so KKTSerial has to be
    // copied before this call.
    CheckDriverResult(d.FNGetSerial());
    p.FNSerial = d.SerialNumber();
    r.N7FactoryCode = p.FactoryCode;

    // Indexed like the combo's items, so both lists must keep the same order. Index 0 shows "1.0"
    // but writes "1"; index -1, no selection, is also taken as 0.
    static const char* const Models[] = {"1", "1.05", "1.1"};
    p.FNModel = QStringLiteral("ФН Шифровальное (криптографическое) средство защиты фискальных данных "
                               "фискальный накопитель ФН-") +
                QString::fromLatin1(Models[qBound(0, cbbModelFN->currentIndex(), 2)]);

    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    options.FileName = N7FileName(4, r.N7FactoryCode, p.KKTSerial, rtl::DateTimeFromQt(QDateTime::currentDateTime()));
    const std::optional<QString> file = vcl::Dialogs().SaveFile(options);
    // btnNextClick has set NextPageClass to this page's own class, so returning here keeps the
    // page on screen.
    if (!file)
        return;
    WriteN7KKTParams(p, *file);
    c.NextPageClass = PageClass::TfmOpenRegParamsN7;
}

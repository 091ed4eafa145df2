/*
 * Takes the INN and RNM for a registration and puts them into the controller's RegParams. FormShow
 * decides from RegParams whether the two edits can change, and fills them from the register or
 * from an earlier entry. Next checks the INN, then that an RNM is present, then has
 * CheckRNMForDevice compare it with the register's serial number. RegParams is written after these
 * steps, so a failed check or a cancelled question leaves it as it was.
 */
#include "wizard/fmuINN.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untUtils.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfmINN::TfmINN()
{
    setWindowTitle(QStringLiteral("Введите ИНН и РНМ ККТ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    edtINN = vcl::NewEdit(this, "edtINN", {.MaxLength = 12, .Allowed = vcl::Digits});
    edtINN->setFixedWidth(200);
    vcl::AddRow(form, QStringLiteral("ИНН:"), edtINN);
    edtRNM = vcl::NewEdit(this, "edtRNM", {.MaxLength = 20, .Allowed = vcl::Digits});
    edtRNM->setFixedWidth(200);
    vcl::AddRow(form, QStringLiteral("РНМ:"), edtRNM);
    layout->addLayout(form);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!"));
    lblInfo->setWordWrap(true);
    lblInfo->hide();
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmINN::FormShow()
{
    const TController& c = *Controller();
    const TRegParams& r = c.RegParams;
    const bool editable = r.FirstTime || r.NewFN;
    lblInfo->setVisible(!editable);
    edtINN->setEnabled(editable);
    edtRNM->setEnabled(editable);
    edtINN->clear();
    edtRNM->clear();
    // Comes before the texts are set, because QLineEdit cuts a longer text to the limit in force.
    edtINN->setMaxLength(c.Yur ? 10 : 12);
    // With a new FN the register's values are a starting point the user may edit; an entry kept in
    // RegParams then replaces them below.
    if (!r.FirstTime) {
        edtINN->setText(ReadTableStr(18, 1, 2).trimmed());
        edtRNM->setText(ReadTableStr(18, 1, 3).trimmed());
    }
    // Back from a later page shows what was entered, not empty edits.
    if (editable && !r.INN.isEmpty()) {
        edtINN->setText(r.INN);
        edtRNM->setText(r.RNM);
    }
    if (edtINN->isEnabled()) {
        edtINN->setFocus();
        edtINN->setCursorPosition(0);
    }
}

void TfmINN::CheckRNMForDevice()
{
    TKelvo& d = RequireDriver();
    QString serial;
    try {
        CheckDriverResult(d.ReadSerialNumber());
        serial = d.SerialNumber();
    } catch (...) {
        d.Disconnect();
        throw;
    }
    // The serial is already copied, so the register is not held while the question below waits for
    // an answer.
    d.Disconnect();
    if (!CheckRNM(edtRNM->text().trimmed(), edtINN->text().trimmed(), serial.trimmed()) &&
        !vcl::Dialogs().AskOkCancel(QStringLiteral("Введен некорректный РНМ для данной ККТ\nВсе равно продолжить?"),
                                    QStringLiteral("Внимание!"), vcl::DialogButton::Cancel))
        Abort();
}

void TfmINN::Next()
{
    // Disabled edits are checked as well, so values read from the register must also pass.
    if (!CheckINN(edtINN->text()))
        throw Exception("Введен некорректный ИНН!");
    if (edtRNM->text().isEmpty())
        throw Exception("Введите РНМ!");
    CheckRNMForDevice();
    TRegParams& r = Controller()->RegParams;
    r.INN = edtINN->text();
    r.RNM = edtRNM->text();
    Controller()->NextPageClass = PageClass::TfmWorkMode;
}

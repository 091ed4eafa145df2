/*
 * Lets the user feed paper, run and interrupt the test print, cut the receipt, continue printing
 * and start a journal operation. Each button opens a page action, copies the fields it needs into
 * driver properties and issues one driver command; the two commands that need no field are lambdas
 * in the constructor. The page keeps no state besides its widgets, so a command uses what they
 * show at the click.
 */
#include "testprog/printing/fmuPrintOperations.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A group of fields on the left and its buttons on the right.
void GroupLayout(QGroupBox* Group, QFormLayout* Form, vcl::TButtonColumn& Buttons)
{
    auto* layout = new QHBoxLayout(Group);
    // The stretch gives spare width to the fields, so the buttons keep their own. The button
    // column is a local of the constructor, but its layout passes to the group here and lives on
    // with it.
    layout->addLayout(Form, 1);
    layout->addLayout(Buttons.Layout());
}

} // namespace

TfmPrintOperations::TfmPrintOperations(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Операции"));

    auto* grpFeed = vcl::NewGroup(this, "grpFeed", N_("Продвижение"));
    auto* feedForm = new QFormLayout;
    seStringQuantity = vcl::NewSpin(grpFeed, "seStringQuantity", {.Value = 15});
    vcl::AddRow(feedForm, N_("Количество строк:"), seStringQuantity);
    chbUseReceiptRibbon = vcl::NewCheck(grpFeed, "chbUseReceiptRibbon", N_("Чековая лента"), {.Checked = true});
    chbUseJournalRibbon = vcl::NewCheck(grpFeed, "chbUseJournalRibbon", N_("Контрольная лента"), {.Checked = true});
    // Slip feeding starts switched off, unlike the two ribbons.
    chkUseSlipDocument = vcl::NewCheck(grpFeed, "chkUseSlipDocument", N_("Подкладной документ"));
    vcl::AddFieldRow(feedForm, {chbUseReceiptRibbon});
    vcl::AddFieldRow(feedForm, {chbUseJournalRibbon});
    vcl::AddFieldRow(feedForm, {chkUseSlipDocument});
    vcl::TButtonColumn feedButtons(this);
    feedButtons.Add("btnFeedDocument", N_("Продвинуть документ"), &TfmPrintOperations::btnFeedDocumentClick);
    GroupLayout(grpFeed, feedForm, feedButtons);

    auto* grpTest = vcl::NewGroup(this, "grpTest", N_("Тестовый прогон"));
    auto* testForm = new QFormLayout;
    // Whole minutes, from 0 to 99.
    sePeriod = vcl::NewSpin(grpTest, "sePeriod", {.Min = 0, .Max = 99, .Value = 1});
    vcl::AddRow(testForm, N_("Период прогона в минутах:"), sePeriod);
    vcl::TButtonColumn testButtons(this);
    testButtons.Add("btnTest", N_("Начать"), &TfmPrintOperations::btnTestClick);
    // The interrupt is an action of its own and leaves the period in the driver untouched.
    testButtons.Add("btnInterruptTest", N_("Прервать"), [this] {
        TPageAction action(this);
        Driver().InterruptTest();
    });
    GroupLayout(grpTest, testForm, testButtons);

    auto* grpOperations = vcl::NewGroup(this, "grpOperations", N_("Операции"));
    auto* operationsForm = new QFormLayout;
    // The order of the items matters: btnCutCheckClick() takes row 1 as the partial cut.
    cbCutType = vcl::NewCombo(grpOperations, "cbCutType", {.Items = {N_("полная"), N_("неполная")}});
    vcl::AddRow(operationsForm, N_("Тип отрезки:"), cbCutType);
    // The row number itself goes to the driver, so 0 is print and 1 is clear; a new item in
    // between would change what the later rows send.
    cbJrnOperationType = vcl::NewCombo(grpOperations, "cbJrnOperationType", {.Items = {N_("Печать"), N_("Очистка")}});
    vcl::AddRow(operationsForm, N_("Тип операции:"), cbJrnOperationType);
    vcl::TButtonColumn operationButtons(this);
    operationButtons.Add("btnCutCheck", N_("Отрезать чек"), &TfmPrintOperations::btnCutCheckClick);
    operationButtons.Add("btnContinuePrint", N_("Продолжить печать"), [this] {
        TPageAction action(this);
        Driver().ContinuePrint();
    });
    operationButtons.Add("btnJournalOperation", N_("Операция с контрольной лентой"),
                         &TfmPrintOperations::btnJournalOperationClick);
    GroupLayout(grpOperations, operationsForm, operationButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpFeed);
    layout->addWidget(grpTest);
    layout->addWidget(grpOperations);
    layout->addStretch(1);
}

void TfmPrintOperations::FormCreate()
{
    // Both boxes start on a real row. With nothing selected the index would be -1, which would
    // count as a full cut and be sent as operation type -1.
    cbCutType->setCurrentIndex(0);
    cbJrnOperationType->setCurrentIndex(0);
}

void TfmPrintOperations::btnFeedDocumentClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // All three flags are written every time, because the driver keeps its properties between
    // actions: the speed and font tests, for one, leave the journal ribbon off.
    d.setUseReceiptRibbon(chbUseReceiptRibbon->isChecked());
    d.setUseJournalRibbon(chbUseJournalRibbon->isChecked());
    d.setUseSlipDocument(chkUseSlipDocument->isChecked());
    // This count stays in the driver after the feed, and the lock test's own feed later picks it
    // up.
    d.setStringQuantity(seStringQuantity->value());
    d.FeedDocument();
}

void TfmPrintOperations::btnTestClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setRunningPeriod(sePeriod->value());
    d.Test();
}

void TfmPrintOperations::btnCutCheckClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Row 0, the full cut, gives false; row 1, the partial cut, gives true.
    d.setCutType(cbCutType->currentIndex() == 1);
    d.CutCheck();
}

void TfmPrintOperations::btnJournalOperationClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setOperationType(cbJrnOperationType->currentIndex());
    d.JournalOperation();
}

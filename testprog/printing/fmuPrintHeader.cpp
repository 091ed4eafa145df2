/*
 * Prints the parts that frame a document: a numbered title, the cliché, the trailer and the
 * document end. The title handler passes the name and number to the driver and shows the document
 * number it gives back. The document end passes on whether the trailer is wanted, while the cliché
 * and the trailer take no settings from the page.
 */
#include "testprog/printing/fmuPrintHeader.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TfmPrintHeader::TfmPrintHeader(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Клише"));

    auto* grpTitle = vcl::NewGroup(this, "grpTitle", N_("Заголовок документа"));
    auto* form = new QFormLayout;
    edtDocumentName = vcl::NewEdit(grpTitle, "edtDocumentName", {.Text = N_("Заголовок документа")});
    vcl::AddRow(form, N_("Заголовок:"), edtDocumentName);
    seDocumentNumber = vcl::NewSpin(grpTitle, "seDocumentNumber", {.Min = 0});
    vcl::AddRow(form, N_("Номер документа:"), seDocumentNumber);
    edtOpenDocumentNumber = vcl::NewResultEdit(grpTitle, "edtOpenDocumentNumber");
    vcl::AddRow(form, N_("Сквозной номер:"), edtOpenDocumentNumber);
    vcl::TButtonColumn titleButtons(this);
    titleButtons.Add("btnPrintDocumentTitle", N_("Печать заголовка"), &TfmPrintHeader::btnPrintDocumentTitleClick);
    auto* titleLayout = new QHBoxLayout(grpTitle);
    titleLayout->addLayout(form, 1);
    titleLayout->addLayout(titleButtons.Layout());

    auto* grpCliche = vcl::NewGroup(this, "grpCliche", N_("Клише и рекламный текст"));
    chkFinishDocumentMode =
        vcl::NewCheck(grpCliche, "chkFinishDocumentMode", N_("С рекламным текстом"), {.Checked = true});
    vcl::TButtonColumn clicheButtons(this);
    // With no properties to set, this button and the trailer's need only the page action and the
    // call, so they have no named handlers.
    clicheButtons.Add("btnPrintCliche", N_("Печать клише"), [this] {
        TPageAction action(this);
        Driver().PrintCliche();
    });
    clicheButtons.Add("btnPrintTrailer", N_("Печать рекламного текста"), [this] {
        TPageAction action(this);
        Driver().PrintTrailer();
    });
    clicheButtons.Add("btnFinishDocument", N_("Конец документа"), &TfmPrintHeader::btnFinishDocumentClick);
    auto* clicheLayout = new QHBoxLayout(grpCliche);
    clicheLayout->addWidget(chkFinishDocumentMode, 1, Qt::AlignTop);
    clicheLayout->addLayout(clicheButtons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTitle);
    layout->addWidget(grpCliche);
    layout->addStretch(1);
}

void TfmPrintHeader::btnPrintDocumentTitleClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setDocumentNumber(seDocumentNumber->value());
    d.setDocumentName(edtDocumentName->text());
    // The number is read from the driver only after a result of 0. On any other result the field
    // is emptied, so that the number of an earlier title does not stand beside a failed one.
    if (d.PrintDocumentTitle() == 0)
        edtOpenDocumentNumber->setText(QString::number(d.OpenDocumentNumber()));
    else
        edtOpenDocumentNumber->clear();
}

void TfmPrintHeader::btnFinishDocumentClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The driver takes the mode as a number: 1 with the trailer, 0 without it.
    d.setFinishDocumentMode(chkFinishDocumentMode->isChecked() ? 1 : 0);
    d.FinishDocument();
}

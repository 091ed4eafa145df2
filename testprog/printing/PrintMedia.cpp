/*
 * Builds the check boxes that choose where and how a page prints, and copies their state to the
 * driver on request. The boxes themselves hold the settings, so a page calls SetTo before its
 * print command to make the current choice count.
 */
#include "testprog/printing/PrintMedia.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QBoxLayout>
#include <QCheckBox>

TPrintMediaBoxes::TPrintMediaBoxes(QWidget* Parent, QBoxLayout* Layout, bool WithCarryStrings)
{
    chbUseReceiptRibbon = vcl::NewCheck(Parent, "chbUseReceiptRibbon", N_("Чековая лента"), {.Checked = true});
    chbUseJournalRibbon = vcl::NewCheck(Parent, "chbUseJournalRibbon", N_("Контрольная лента"), {.Checked = true});
    chbUseSlipDocument = vcl::NewCheck(Parent, "chbUseSlipDocument", N_("ПД"), {.Checked = true});
    // Without this box the pointer stays null, which both the layout loop and SetTo test for.
    if (WithCarryStrings)
        chbCarryStrings = vcl::NewCheck(Parent, "chbCarryStrings", N_("Переносить строки"));
    chbDelayedPrint = vcl::NewCheck(Parent, "chbDelayedPrint", N_("Отложенная печать"));
    chkUseSlipCheck = vcl::NewCheck(Parent, "chkUseSlipCheck", N_("Слип-чек"));
    for (QCheckBox* box : {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chbCarryStrings,
                           chbDelayedPrint, chkUseSlipCheck})
        if (box)
            Layout->addWidget(box);
}

// A property without a box, or left out by WithSlipCheck, keeps the value the driver already had.
void TPrintMediaBoxes::SetTo(TDriver& Driver, bool WithSlipCheck) const
{
    Driver.setUseReceiptRibbon(chbUseReceiptRibbon->isChecked());
    Driver.setUseJournalRibbon(chbUseJournalRibbon->isChecked());
    Driver.setUseSlipDocument(chbUseSlipDocument->isChecked());
    if (chbCarryStrings)
        Driver.setCarryStrings(chbCarryStrings->isChecked());
    Driver.setDelayedPrint(chbDelayedPrint->isChecked());
    if (WithSlipCheck)
        Driver.setUseSlipCheck(chkUseSlipCheck->isChecked());
}

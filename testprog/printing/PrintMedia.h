#pragma once
// The five medium boxes of the graphics pages ("Чековая лента",
// "Контрольная лента", "ПД" checked; "Отложенная печать", "Слип-чек" not)
// and their properties of the driver.

class QBoxLayout;
class QCheckBox;
class QWidget;
class TDriver;

class TPrintMediaBoxes {
public:
    // Creates the boxes on Parent, one below the other in Layout.
    TPrintMediaBoxes(QWidget* Parent, QBoxLayout* Layout);

    // UseReceiptRibbon, UseJournalRibbon, UseSlipDocument, DelayedPrint and
    // UseSlipCheck from the boxes.
    void SetTo(TDriver& Driver) const;

    QCheckBox* chbUseReceiptRibbon;
    QCheckBox* chbUseJournalRibbon;
    QCheckBox* chbUseSlipDocument;
    QCheckBox* chbDelayedPrint;
    QCheckBox* chkUseSlipCheck;
};

#pragma once
// The medium boxes of the printing pages ("Чековая лента",
// "Контрольная лента", "ПД" checked; "Отложенная печать", "Слип-чек" not;
// on the text page also "Переносить строки", unchecked) and their
// properties of the driver.

class QBoxLayout;
class QCheckBox;
class QWidget;
class TDriver;

class TPrintMediaBoxes {
public:
    // Creates the boxes on Parent, one below the other in Layout.
    TPrintMediaBoxes(QWidget* Parent, QBoxLayout* Layout, bool WithCarryStrings = false);

    // UseReceiptRibbon, UseJournalRibbon, UseSlipDocument, CarryStrings (when
    // its box exists), DelayedPrint and UseSlipCheck (unless left out) from
    // the boxes.
    void SetTo(TDriver& Driver, bool WithSlipCheck = true) const;

    QCheckBox* chbUseReceiptRibbon;
    QCheckBox* chbUseJournalRibbon;
    QCheckBox* chbUseSlipDocument;
    QCheckBox* chbCarryStrings = nullptr;
    QCheckBox* chbDelayedPrint;
    QCheckBox* chkUseSlipCheck;
};

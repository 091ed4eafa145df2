#pragma once
// The additional payment-type dialogs: one edit per payment sum, "OK" parses
// them into Summ. Summ changes only when the dialog is created and on "OK";
// the typed texts are kept in the settings store under the dialog's name.

// moc cannot read <compare>, which the amount type needs.
#ifndef Q_MOC_RUN
#include "platform/rtl/Currency.h"
#endif
#include "testprog/frame/BaseForm.h"

#include <vector>

class QLineEdit;
class QPushButton;

// Amounts indexed Low..High; another index raises ERangeError.
class TSummArray {
public:
    TSummArray(int Low, int High);
    int Low() const { return FLow; }
    int High() const { return FHigh; }
    Currency& operator[](int Index);
    const Currency& operator[](int Index) const;

private:
    int FLow;
    int FHigh;
    std::vector<Currency> FValues;
};

class TExPaymentsForm : public TBaseForm {
    Q_OBJECT
public:
    ~TExPaymentsForm() override;

    // Entry n of Summ := GetSumm of the edit of sum n, field "Summn", in
    // ascending order: a rejected sum raises, the earlier ones are updated.
    void UpdateObject();
    void LoadParams();
    void SaveParams();

    // The edit of sum n.
    QLineEdit* SummEdit(int Number) const;

    TSummArray Summ;
    QPushButton* btnOk;

protected:
    struct TSummField {
        int Number;
        QString Label;
        const char* EditName;
    };
    TExPaymentsForm(QWidget* AOwner, int Low, int High, const std::vector<TSummField>& Fields);

    void FormCreate() override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void btnOkClick();

    std::vector<QLineEdit*> FEdits;
    bool FParamsLoaded = false;
    bool FPlaced = false;
};

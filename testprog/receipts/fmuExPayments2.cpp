/*
 * Sets up the receipt page's payment form by passing the base class the bounds 5 and 16 and a row
 * for each sum between them, with its number, label and field name.
 */
#include "testprog/receipts/fmuExPayments2.h"

#include "testprog/frame/LangUtils.h"

TfmExPayments2* fmExPayments2 = nullptr;

TfmExPayments2::TfmExPayments2(QWidget* AOwner)
    : TExPaymentsForm(AOwner, 5, 16,
                      {
                          {5, N_("Сумма 5:"), "edtSumm5"},
                          {6, N_("Сумма 6:"), "edtSumm6"},
                          {7, N_("Сумма 7:"), "edtSumm7"},
                          {8, N_("Сумма 8:"), "edtSumm8"},
                          {9, N_("Сумма 9:"), "edtSumm9"},
                          {10, N_("Сумма 10:"), "edtSumm10"},
                          {11, N_("Сумма 11:"), "edtSumm11"},
                          {12, N_("Сумма 12:"), "edtSumm12"},
                          {13, N_("Сумма 13:"), "edtSumm13"},
                          {14, N_("Сумма 14:"), "edtSumm14"},
                          {15, N_("Сумма 15:"), "edtSumm15"},
                          // Its name is a settings value name: it stays.
                          {16, N_("Сумма 16:"), "edtSumm17"},
                      })
{
}

TfmExPayments2::~TfmExPayments2()
{
    // The receipt page tests this pointer before it reads a sum or shows the dialog, so it must
    // not outlive the form.
    if (fmExPayments2 == this)
        fmExPayments2 = nullptr;
}

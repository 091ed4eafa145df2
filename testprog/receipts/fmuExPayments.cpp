/*
 * Sets up a payment form by passing the base class two bounds and a row per sum with its number,
 * label and field name. The rows cover the whole range of the bounds, so the two change together.
 */
#include "testprog/receipts/fmuExPayments.h"

#include "testprog/frame/LangUtils.h"

TfmExPayments* fmExPayments = nullptr;

TfmExPayments::TfmExPayments(QWidget* AOwner)
    : TExPaymentsForm(AOwner, 3, 13,
                      {
                          {3, N_("Сумма 3:"), "edtSumm3"},
                          {4, N_("Сумма 4:"), "edtSumm4"},
                          {5, N_("Сумма 5:"), "edtSumm5"},
                          {6, N_("Сумма 6:"), "edtSumm6"},
                          {7, N_("Сумма 7:"), "edtSumm7"},
                          {8, N_("Сумма 8:"), "edtSumm8"},
                          {9, N_("Сумма 9:"), "edtSumm9"},
                          {10, N_("Сумма 10:"), "edtSumm10"},
                          {11, N_("Сумма 11:"), "edtSumm11"},
                          {12, N_("Сумма 12:"), "edtSumm12"},
                          {13, N_("Сумма 13:"), "edtSumm13"},
                      })
{
}

TfmExPayments::~TfmExPayments()
{
    // The end of another instance leaves the pointer alone.
    if (fmExPayments == this)
        fmExPayments = nullptr;
}

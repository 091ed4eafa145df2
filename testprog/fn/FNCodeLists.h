#pragma once
// Code lists several receipt pages offer with the same entries and codes.

class QComboBox;

// Subject of payment: "1. Товар" to "27. Выдача ДС", then 30-33; the code
// is the leading number. The first entry is selected.
void FillPaymentItemSigns(QComboBox* Combo);
// Measure unit: "0. шт. или ед." to "255. Иное"; the code is the leading
// number. The first entry is selected.
void FillMeasureUnits(QComboBox* Combo);

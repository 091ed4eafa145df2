#pragma once
// The serial-port list the pages share: "COM1" to "COM256", the first
// selected.

class QComboBox;

void FillComPortList(QComboBox* Combo);

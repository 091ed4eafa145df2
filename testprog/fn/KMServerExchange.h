#pragma once
// The marking server's notification transfer, as the OFD and marking-code
// pages show it.

#include <QString>
#include <QStringList>

class TDriver;

// The notification transfer state: 0 "нет активного обмена", ...
QString MessageStateToStr(int Value);
// The memo lines of the transfer state FNGetKMServerExchangeStatus has just
// read.
QStringList KMServerExchangeLines(TDriver& d);

/*
 * Builds a dotted address from four consecutive fields: First = 5 takes fields 5, 6, 7 and 8.
 */
#include "wizard/EthernetTable.h"

#include "wizard/WizardDriver.h"

QString ReadEthernetAddress(int First)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ReadTableInt(EthernetTable, 1, First))
        .arg(ReadTableInt(EthernetTable, 1, First + 1))
        .arg(ReadTableInt(EthernetTable, 1, First + 2))
        .arg(ReadTableInt(EthernetTable, 1, First + 3));
}

/*
 * Refills a combo box with port names so that an entry's index is its port number less one.
 */
#include "testprog/service/ComPortList.h"

#include <QComboBox>

namespace {

constexpr int PortCount = 256;

} // namespace

void FillComPortList(QComboBox* Combo)
{
    Combo->clear();
    for (int i = 1; i <= PortCount; ++i)
        Combo->addItem(QStringLiteral("COM%1").arg(i));
    Combo->setCurrentIndex(0);
}

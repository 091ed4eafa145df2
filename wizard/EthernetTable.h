#pragma once
// The register's Ethernet table (16) keeps each address as four one-octet
// fields, the first octet in the first of them.

#include <QString>

inline constexpr int EthernetTable = 16;

// The four fields from First on as "a.b.c.d" (through WizardDriver).
QString ReadEthernetAddress(int First);

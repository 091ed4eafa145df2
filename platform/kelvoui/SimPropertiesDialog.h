#pragma once
// The simulated driver's settings window ("Свойства драйвера"): the
// connection it holds (interface, port, baud rate, time-out, the server's
// computer name, the TCP address and port). OK writes them into the
// driver's properties; Cancel changes nothing.

#include "platform/vcl/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelvo {
class PropertyBag;
}

namespace kelvoui {

class SimPropertiesDialog : public vcl::Form {
    Q_OBJECT
public:
    explicit SimPropertiesDialog(const kelvo::PropertyBag& props);

    // The values shown, into the driver's properties.
    void Apply(kelvo::PropertyBag& props) const;

private:
    QComboBox* cbConnectionType;
    QSpinBox* seComNumber;
    QComboBox* cbBaudRate;
    QSpinBox* seTimeout;
    QLineEdit* edtComputerName;
    QLineEdit* edtIPAddress;
    QSpinBox* seTCPPort;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace kelvoui

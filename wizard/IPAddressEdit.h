#pragma once
// An edit for an IPv4 address: four octets 0-255 separated by dots; typing
// can only make such a text (or a start of one).

#include <QLineEdit>

class TIPAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TIPAddressEdit(QWidget* Parent = nullptr);

    // Octet Index (0-3) of the text; 0 where it is missing.
    int Octet(int Index) const;
    // Sets one octet (clamped to 0-255); the others keep their values.
    void SetOctet(int Index, int Value);
    // Takes an IPv4 address as it is and "localhost" as 127.0.0.1; any
    // other text gives "0.0.0.0".
    void setText(const QString& Text);
    // All four octets are there.
    bool IsComplete() const;
};

#pragma once
// "Коды причин изменения сведений о ККТ": the extended reasons of a
// re-registration as one 32-bit mask, a check box a reason. Nothing is
// stored or translated.

#include "platform/vcl/Form.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QPushButton;
class QScrollArea;

class TfmReasonCodes : public vcl::Form {
    Q_OBJECT
public:
    explicit TfmReasonCodes(QWidget* AOwner = nullptr);
    ~TfmReasonCodes() override;

    // Ticks the box of every set bit and clears the others; bits without a
    // box are ignored.
    void SetCode(uint32_t Code);
    // The bits of the ticked boxes.
    uint32_t GetCode() const;
    // The box of that bit; nullptr when there is none.
    QCheckBox* FindCheckBox(int Bit) const;

    QScrollArea* ScrollBox;
    QPushButton* btnOK;

protected:
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    std::vector<QCheckBox*> FBoxes;
};

// The one instance, made at start-up after the main window; null until then.
extern TfmReasonCodes* fmReasonCodes;

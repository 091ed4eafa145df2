#pragma once
// "Коды причин изменения сведений о ККТ": the reasons for changing the
// register's registration data as one 32-bit mask, a check box a reason.
// Its reason table also gives the texts the FN pages list the reasons of a
// registration document with.

#include "testprog/frame/BaseForm.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QWheelEvent;

// A reason: its bit in the mask (its number is the bit plus 1) and its text.
struct TReasonCode {
    int Bit;
    QString Text; // the design text; ReasonCodeText translates it
};
// Bits 0 to 21 and 31, in that order; bits 22 to 30 have no reason.
const std::vector<TReasonCode>& ReasonCodes();
// The translated text of the reason of that bit; empty when it has none.
QString ReasonCodeText(int Bit);

class TfmReasonCodes : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmReasonCodes(QWidget* AOwner = nullptr);
    ~TfmReasonCodes() override;

    // Ticks the box of every set bit and clears the others; bits without a
    // box are ignored.
    void SetCode(uint32_t Code);
    // The bits of the ticked boxes.
    uint32_t GetCode() const;
    // The box whose Tag is Bit; nullptr when there is none.
    QCheckBox* FindCheckBox(int Bit) const;

    // Nothing to store: the boxes are the value.
    void UpdateObject() {}
    void LoadParams();
    void SaveParams();

    QScrollArea* ScrollBox;
    QPushButton* btnOK;

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void btnOKClick();
    void Scroll(QWheelEvent* Event);
    // "n. text" in the current language.
    void SetCaptions();

    std::vector<QCheckBox*> FBoxes;
    bool FParamsLoaded = false;
    bool FPlaced = false;
};

// The one instance, created at start-up before the payment-type dialogs.
extern TfmReasonCodes* fmReasonCodes;

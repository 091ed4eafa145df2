#pragma once
// The page "Агент": the FFD agent attributes of a receipt (the agent sign,
// the agent data, the supplier's INN and data), bound to the position just
// added or sent as tags of the whole document. The FN operations page calls
// its position operations right after adding a position. Every driver call
// ends the operation on a non-zero result.

#include "testprog/frame/untPages.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmFNAgent : public TPage {
    Q_OBJECT
public:
    explicit TfmFNAgent(QWidget* AOwner = nullptr);

    // The parts of a multi-valued field, each trimmed: split at commas (a
    // part in double quotes stays whole, its quotes dropped); a comma at
    // the very end gives an empty last part; a blank field gives none.
    static QStringList SplitValues(const QString& Text);

    // The agent sign byte: one bit a ticked box.
    int AgentSign() const;

    void SendAgentSignPosition();
    void SendAgentSignDocument();
    void SendAgentDataPosition();
    void SendAgentDataDocument();
    void SendSupplierINN();
    void SendSupplierDataPosition();
    void SendSupplierDataDocument();

    void UpdatePage() override;
    // Disabled controls of the document mode stay so when the buttons come back.
    void EnableButtons(bool Value) override;

    QRadioButton* rbPosition;
    QRadioButton* rbDocument;

private:
    // A text field with its "use" box.
    struct TTagField {
        int Tag;
        bool Multi;
        QCheckBox* Use;
        QLineEdit* Edit;
    };

    TTagField NewField(QWidget* Parent, int Tag, bool Multi, const QString& Caption, int MaxLength);
    void AddStrTag(int Tag, const QString& Value);
    void SendStrTag(int Tag, const QString& Value);
    void AddStrMultiTag(int Tag, const QString& Text);
    void SendStrMultiTag(int Tag, const QString& Text);
    // Added to the open structure, or sent on its own.
    void AddField(const TTagField& Field);
    void SendField(const TTagField& Field);
    bool AnyAgentData() const;
    bool AnySupplierData() const;
    bool DocumentMode() const;
    // Document mode disables the supplier's INN and name.
    void UpdateMode();

    void btnSendAgentSignClick();
    void btnSendAgentDataClick();
    void btnSendSupplierINNClick();
    void btnSendSupplierDataClick();

    std::vector<QCheckBox*> FSignBoxes;
    std::vector<TTagField> FAgentData;
    TTagField FSupplierPhone{};
    TTagField FSupplierName{};
    TTagField FSupplierINN{};
    QPushButton* btnSendSupplierINN;
};

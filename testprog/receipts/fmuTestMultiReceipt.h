#pragma once
// The page "Тестовые чеки": runs of generated FN receipts over one day, a
// number of days or without end, on a worker. The parameters are read on
// the GUI thread when the run starts; the run holds the port, shows its
// counters and elapsed time after every receipt and ends at "Прервать".

#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"
#include "testprog/receipts/MultiReceiptRun.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfmTestMultiReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmTestMultiReceipt(QWidget* AOwner = nullptr);

    TWorkerJob& Job() { return FJob; }
    // The clock of "Прошло:"; tests give their own.
    using TClock = std::function<TDateTime()>;
    void SetClock(TClock Clock) { FClock = std::move(Clock); }
    // A fixed seed for the next runs; none: the clock's.
    void SetSeed(std::optional<uint32_t> Seed) { FSeed = Seed; }

    // Raises the parser's error for a quantity or price that does not parse.
    TTestReceiptParams ReadParams() const;
    // Every enabling rule, once.
    void OnUpdatePage();
    void UpdatePage() override;

    QComboBox* cbReceiptType;
    QComboBox* cbReceipTypeApplyType;
    QComboBox* cbDepartment;
    QComboBox* cbDepartmentApplyType;
    QLineEdit* edtQuantity;
    QCheckBox* chkRandomQuantity;
    QLineEdit* edtPrice;
    QCheckBox* chkRandomPrice;
    QSpinBox* seOperationCount;
    QCheckBox* chkRandomOperationCount;
    QSpinBox* seReceiptCount;
    QCheckBox* chkRandomReceiptCount;
    QCheckBox* chkCloseDay;
    QSpinBox* seDayCount;
    QCheckBox* chkUnlimitedDayCount;
    QComboBox* cbPaymentType;
    QComboBox* cbPaymentApplyType;
    QComboBox* cbSNO;
    QComboBox* cbSNOApplyType;
    QLineEdit* edtPositionName;
    QCheckBox* chkPositionAddNumber;
    QComboBox* cbTax;
    QComboBox* cbTaxApplyType;
    QComboBox* cbItemType;
    QComboBox* cbItemTypeApplyType;
    QComboBox* cbItemSign;
    QComboBox* cbItemSignApplyType;
    QCheckBox* chkGetExchangeStatus;
    QLineEdit* edtDayCount;
    QLineEdit* edtRecCount;
    QLineEdit* edtTimeLeft;
    QPushButton* btnStart;
    QPushButton* btnStop;

protected:
    void FormCreate() override;

private:
    struct TRule {
        QWidget* Control;
        std::function<bool()> Enabled;
    };

    void btnStartClick();
    void btnStopClick();
    void ShowState();

    std::vector<TRule> FRules;
    std::shared_ptr<TMultiReceiptShared> FShared;
    TClock FClock;
    std::optional<uint32_t> FSeed;
    // Last: stopped and joined before the fields above go.
    TWorkerJob FJob;
};

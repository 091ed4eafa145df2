/*
 * Collects the settings of a test run, starts it on a worker and shows its progress. Start turns
 * the widgets into a parameter copy and fills a shared object, then hands both to the job; the
 * worker's code gets no pointer to the page. The run reports back through the shared state, which
 * the page reads whenever the job calls its display, notice or finish hook. Four settings are also
 * mirrored into the shared object as they change, while the rest stay as they were at the start. A
 * table of rules decides which inputs are enabled.
 */
#include "testprog/receipts/fmuTestMultiReceipt.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/FNCodeLists.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

// The order matters: the item's index is itself the mode, compared with atRandom by the enabling
// rules and passed on unchanged by ReadParams.
QStringList ApplyTypes()
{
    return {N_("Точное значение"), N_("Случайное значение"), N_("Перебирать до")};
}

// Index plus 1 must equal the number in the caption, since that sum is what the run gets: "14 -
// аванс" stands at index 13 and gives 14. A new item can only go at the end.
QStringList PaymentTypes()
{
    return {N_("1 - наличные"),         N_("2 - безналичные"),        N_("3 - иной тип оплаты"),
            N_("4 - иной тип оплаты"),  N_("5 - иной тип оплаты"),    N_("6 - иной тип оплаты"),
            N_("7 - иной тип оплаты"),  N_("8 - иной тип оплаты"),    N_("9 - иной тип оплаты"),
            N_("10 - иной тип оплаты"), N_("11 - иной тип оплаты"),   N_("12 - иной тип оплаты"),
            N_("13 - иной тип оплаты"), N_("14 - аванс"),             N_("15 - кредит"),
            N_("16 - встречн. предост.")};
}

TDateTime Now()
{
    return rtl::DateTimeFromQt(QDateTime::currentDateTime());
}

// The list's index as the value a run reads, mirrored on every change.
void Mirror(QComboBox* Combo, const std::shared_ptr<TMultiReceiptShared>& Shared,
            std::atomic<int> TMultiReceiptShared::*Value, int Offset)
{
    (*Shared.*Value) = Combo->currentIndex() + Offset;
    // The lambda holds its own shared_ptr, so the atomic it writes exists as long as the
    // connection does. An emptied list reports index -1, which is stored as -1 plus Offset.
    vcl::Connect(Combo, &QComboBox::currentIndexChanged, Combo,
                 [Shared, Value, Offset](int Index) { (*Shared.*Value) = Index + Offset; });
}

} // namespace

TfmTestMultiReceipt::TfmTestMultiReceipt(QWidget* AOwner)
    : TPage(AOwner), FShared(std::make_shared<TMultiReceiptShared>()), FClock(Now), FJob(this)
{
    setWindowTitle(N_("Тестовые чеки"));

    auto* left = new QFormLayout;
    // ReadParams adds 1 to the index, so "приход" is 1 and "возврат расхода" is 4; reordering the
    // items changes the receipt type that is sent.
    cbReceiptType = vcl::NewCombo(
        this, "cbReceiptType", {.Items = {N_("приход"), N_("возврат прихода"), N_("расход"), N_("возврат расхода")}});
    cbReceipTypeApplyType = vcl::NewCombo(this, "cbReceipTypeApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(left, N_("Тип чека:"), {cbReceiptType, cbReceipTypeApplyType});
    QStringList departments;
    // The list starts at 0, so here the index is the department itself and ReadParams adds
    // nothing.
    for (int i = 0; i <= 15; ++i)
        departments.append(QString::number(i));
    cbDepartment = vcl::NewCombo(this, "cbDepartment", {.Items = departments});
    cbDepartmentApplyType = vcl::NewCombo(this, "cbDepartmentApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(left, N_("Отдел:"), {cbDepartment, cbDepartmentApplyType});
    edtQuantity = vcl::NewEdit(this, "edtQuantity", {.Text = QStringLiteral("1")});
    chkRandomQuantity = vcl::NewCheck(this, "chkRandomQuantity", N_("Случайное количество"));
    vcl::AddRow(left, N_("Количество:"), {edtQuantity, chkRandomQuantity});
    edtPrice = vcl::NewEdit(this, "edtPrice", {.Text = QStringLiteral("100")});
    chkRandomPrice = vcl::NewCheck(this, "chkRandomPrice", N_("Случайная цена"));
    vcl::AddRow(left, N_("Цена:"), {edtPrice, chkRandomPrice});
    seOperationCount = vcl::NewSpin(this, "seOperationCount", {.Min = 1, .Value = 1});
    chkRandomOperationCount = vcl::NewCheck(this, "chkRandomOperationCount", N_("Случайное количество операций"));
    vcl::AddRow(left, N_("Операций в чеке:"), {seOperationCount, chkRandomOperationCount});
    seReceiptCount = vcl::NewSpin(this, "seReceiptCount", {.Min = 1, .Value = 1});
    chkRandomReceiptCount = vcl::NewCheck(this, "chkRandomReceiptCount", N_("Случайное количество чеков"));
    vcl::AddRow(left, N_("Количество чеков:"), {seReceiptCount, chkRandomReceiptCount});
    chkCloseDay = vcl::NewCheck(this, "chkCloseDay", N_("Закрывать смену"));
    vcl::AddFieldRow(left, {chkCloseDay});
    seDayCount = vcl::NewSpin(this, "seDayCount", {.Min = 1, .Value = 1});
    chkUnlimitedDayCount = vcl::NewCheck(this, "chkUnlimitedDayCount", N_("Бесконечное количество смен"));
    vcl::AddRow(left, N_("Количество смен:"), {seDayCount, chkUnlimitedDayCount});

    auto* right = new QFormLayout;
    cbPaymentType = vcl::NewCombo(this, "cbPaymentType", {.Items = PaymentTypes()});
    cbPaymentApplyType = vcl::NewCombo(this, "cbPaymentApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(right, N_("Тип оплаты:"), {cbPaymentType, cbPaymentApplyType});
    cbSNO = vcl::NewCombo(this, "cbSNO", {.Items = {N_("ОСН"), N_("УСН доход"), N_("УСН доход - расход"),
                                                   N_("ЕНВД"), N_("ЕСХН"), N_("Патент")}});
    cbSNOApplyType = vcl::NewCombo(this, "cbSNOApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(right, N_("СНО:"), {cbSNO, cbSNOApplyType});
    edtPositionName = vcl::NewEdit(this, "edtPositionName", {.Text = N_("Товар")});
    chkPositionAddNumber = vcl::NewCheck(this, "chkPositionAddNumber", N_("Добавить номер"));
    vcl::AddRow(right, N_("Наименов. позиции:"), {edtPositionName, chkPositionAddNumber});
    // Taxes are numbered by position from 1: "НДС 20%" gives 1 and "НДС 10/110" gives 6.
    cbTax = vcl::NewCombo(this, "cbTax", {.Items = {N_("НДС 20%"), N_("НДС 10%"), N_("НДС 0%"), N_("БЕЗ НДС"),
                                                   N_("НДС 20/120"), N_("НДС 10/110")}});
    cbTaxApplyType = vcl::NewCombo(this, "cbTaxApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(right, N_("НДС:"), {cbTax, cbTaxApplyType});
    cbItemType = vcl::NewCombo(this, "cbItemType",
                               {.Items = {N_("1. Предоплата 100%"), N_("2. Частичная предоплата"), N_("3. Аванс"),
                                          N_("4. Полный расчет"), N_("5. Частичный расчет и кредит"),
                                          N_("6. Передача в кредит"), N_("7. Оплата кредита")}});
    cbItemTypeApplyType = vcl::NewCombo(this, "cbItemTypeApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(right, N_("Способ. расч.:"), {cbItemType, cbItemTypeApplyType});
    // Left empty here; FormCreate fills it. Its codes are kept as item data, so unlike the
    // neighbouring lists its positions carry no meaning of their own.
    cbItemSign = vcl::NewCombo(this, "cbItemSign");
    cbItemSignApplyType = vcl::NewCombo(this, "cbItemSignApplyType", {.Items = ApplyTypes()});
    vcl::AddRow(right, N_("Предм. расч.:"), {cbItemSign, cbItemSignApplyType});
    chkGetExchangeStatus = vcl::NewCheck(this, "chkGetExchangeStatus", N_("Запрашивать док. и статус обмена"));
    vcl::AddFieldRow(right, {chkGetExchangeStatus});

    auto* results = new QFormLayout;
    edtDayCount = vcl::NewResultEdit(this, "edtDayCount");
    vcl::AddRow(results, N_("Количество смен:"), edtDayCount);
    edtRecCount = vcl::NewResultEdit(this, "edtRecCount");
    vcl::AddRow(results, N_("Количество чеков:"), edtRecCount);
    edtTimeLeft = vcl::NewResultEdit(this, "edtTimeLeft");
    vcl::AddRow(results, N_("Прошло:"), edtTimeLeft);

    vcl::TButtonColumn buttons(this);
    btnStart = buttons.Add("btnStart", N_("Начать"), &TfmTestMultiReceipt::btnStartClick);
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmTestMultiReceipt::btnStopClick);
    // Nothing runs yet; from the first start on, the job's ShowControls sets the button.
    btnStop->setEnabled(false);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // The results as wide as the left column.
    auto* resultRow = new QHBoxLayout;
    resultRow->addLayout(results, 1);
    resultRow->addStretch(1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(columns);
    fields->addLayout(resultRow);
    fields->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons.Layout());

    // Both helpers return a predicate that reads the widget at the time of the call, so a rule
    // always sees the current choice. Only the random mode disables a value: the exact mode uses
    // it and "Перебирать до" needs it as the upper bound.
    auto randomMode = [](QComboBox* Mode) { return [Mode] { return Mode->currentIndex() != atRandom; }; };
    auto unchecked = [](QCheckBox* Box) { return [Box] { return !Box->isChecked(); }; };
    // The day count depends on two boxes. With "Закрывать смену" off, both the count and the
    // unlimited box are disabled; with it on, the count is enabled until the unlimited box is
    // checked.
    FRules = {
        {cbReceiptType, randomMode(cbReceipTypeApplyType)},
        {cbDepartment, randomMode(cbDepartmentApplyType)},
        {cbPaymentType, randomMode(cbPaymentApplyType)},
        {cbSNO, randomMode(cbSNOApplyType)},
        {cbTax, randomMode(cbTaxApplyType)},
        {cbItemType, randomMode(cbItemTypeApplyType)},
        {cbItemSign, randomMode(cbItemSignApplyType)},
        {edtQuantity, unchecked(chkRandomQuantity)},
        {edtPrice, unchecked(chkRandomPrice)},
        {seOperationCount, unchecked(chkRandomOperationCount)},
        {seReceiptCount, unchecked(chkRandomReceiptCount)},
        {seDayCount, [this] { return chkCloseDay->isChecked() && !chkUnlimitedDayCount->isChecked(); }},
        {chkUnlimitedDayCount, [this] { return chkCloseDay->isChecked(); }},
    };
    // Any change reruns the whole table, so a new rule needs no handler of its own if its mode or
    // box is in one of these two lists.
    for (QComboBox* mode : {cbReceipTypeApplyType, cbDepartmentApplyType, cbPaymentApplyType, cbSNOApplyType,
                            cbTaxApplyType, cbItemTypeApplyType, cbItemSignApplyType})
        vcl::Connect(mode, &QComboBox::currentIndexChanged, this, [this] { OnUpdatePage(); });
    for (QCheckBox* box : {chkRandomQuantity, chkRandomPrice, chkRandomOperationCount, chkRandomReceiptCount,
                           chkCloseDay, chkUnlimitedDayCount, chkPositionAddNumber, chkGetExchangeStatus})
        vcl::Connect(box, &QCheckBox::toggled, this, [this] { OnUpdatePage(); });

    // The offsets must match those used in btnStartClick: the payment type is counted from 1, the
    // other two are bare indexes. cbItemSign has no items yet, so its mirrored index is -1 until
    // the list is filled.
    Mirror(cbPaymentType, FShared, &TMultiReceiptShared::PaymentType, 1);
    Mirror(cbSNO, FShared, &TMultiReceiptShared::SNOIndex, 0);
    Mirror(cbItemSign, FShared, &TMultiReceiptShared::ItemSignIndex, 0);
    vcl::Connect(chkGetExchangeStatus, &QCheckBox::toggled, this,
                 [shared = FShared](bool On) { shared->GetExchangeStatus = On; });

    FJob.SetStartControls({}, {btnStop});
    // The three hooks do the same because ShowState redraws everything from the shared state and
    // needs no arguments.
    FJob.OnDisplay = [this] { ShowState(); };
    FJob.OnNotice = [this] { ShowState(); };
    FJob.OnFinished = [this] { ShowState(); };
    // The run holds the port between receipts, so it has to be given back when the job releases
    // the driver.
    FJob.OnRelease = [](TDriver& d) { d.UnlockPort(); };
    // Needs FRules filled; it sets the starting state, before any box or list has sent a signal.
    OnUpdatePage();
}

void TfmTestMultiReceipt::FormCreate()
{
    FillPaymentItemSigns(cbItemSign);
    edtDayCount->clear();
    edtRecCount->clear();
    edtTimeLeft->clear();
}

// Reads disabled inputs too and passes each value along with its mode or flag, so the run has to
// look at the flag first. A disabled "Бесконечное количество смен", for example, keeps its check
// mark and is still passed as true.
TTestReceiptParams TfmTestMultiReceipt::ReadParams() const
{
    TTestReceiptParams p;
    p.ReceiptType = cbReceiptType->currentIndex() + 1;
    p.Department = cbDepartment->currentIndex();
    p.DepartmentApplyType = cbDepartmentApplyType->currentIndex();
    p.Quantity = StrToFloat(edtQuantity->text());
    p.RandomQuantity = chkRandomQuantity->isChecked();
    const std::string price = edtPrice->text().toStdString();
    // The price stays a Currency instead of going through a double. The parser reports failure by
    // an empty result, so the error is raised here, to stop the start as a bad quantity does.
    const std::optional<Currency> amount = TryStrToCurrency(price);
    if (!amount)
        throw EConvertError("'" + price + "' is not a valid floating point value");
    p.Price = *amount;
    p.RandomPrice = chkRandomPrice->isChecked();
    p.OperationCount = seOperationCount->value();
    p.RandomOperationCount = chkRandomOperationCount->isChecked();
    p.ReceiptCount = seReceiptCount->value();
    p.RandomReceiptCount = chkRandomReceiptCount->isChecked();
    p.CloseDay = chkCloseDay->isChecked();
    p.DayCount = seDayCount->value();
    p.UnlimitedDayCount = chkUnlimitedDayCount->isChecked();
    p.PaymentApplyType = cbPaymentApplyType->currentIndex();
    p.PaymentType = cbPaymentType->currentIndex() + 1;
    // Here the index plus 1 is converted by SetSNO, whereas the shared SNOIndex keeps the bare
    // index; the two are not interchangeable.
    p.SNO = SetSNO(cbSNO->currentIndex() + 1);
    p.SNOApplyType = cbSNOApplyType->currentIndex();
    p.PositionName = edtPositionName->text();
    p.PositionAddNumber = chkPositionAddNumber->isChecked();
    p.Tax = cbTax->currentIndex() + 1;
    p.TaxApplyType = cbTaxApplyType->currentIndex();
    p.ReceiptTypeApplyType = cbReceipTypeApplyType->currentIndex();
    p.ItemType = cbItemType->currentIndex() + 1;
    p.ItemSign = vcl::SelectedCode(cbItemSign);
    p.ItemTypeApplyType = cbItemTypeApplyType->currentIndex();
    p.ItemSignApplyType = cbItemSignApplyType->currentIndex();
    return p;
}

void TfmTestMultiReceipt::OnUpdatePage()
{
    // The order of the rules does not matter: enabling a control changes neither a check mark nor
    // an index, which are all the predicates read.
    for (const TRule& rule : FRules)
        rule.Control->setEnabled(rule.Enabled());
}

void TfmTestMultiReceipt::UpdatePage()
{
    OnUpdatePage();
}

void TfmTestMultiReceipt::ShowState()
{
    // One local copy serves all three fields, so they show the same moment even if the worker
    // moves on meanwhile.
    const TReceiptTestState state = FShared->State();
    // Both times must come from the same clock, which is why the start also uses FClock. A run of
    // 1.25 days leaves 0.25 after the floor and shows six hours.
    const double elapsed = FClock().Value - state.StartTime.Value;
    // A time of day: past 24 hours it starts again at 0:00:00.
    edtTimeLeft->setText(rtl::TimeToStr(TDateTime(elapsed - std::floor(elapsed))));
    edtDayCount->setText(QString::number(state.DayCount));
    edtRecCount->setText(QString::number(state.RecCount));
}

void TfmTestMultiReceipt::btnStartClick()
{
    // After the action: a run that did not start leaves "Прервать" disabled.
    const auto showControls = qScopeGuard([this] { FJob.ShowControls(); });
    TPageAction action(this);
    TReceiptTestState state;
    state.StartTime = FClock();
    // Without a fixed seed the low 32 bits of the tick count are enough, as the number only has to
    // differ between runs.
    const uint32_t seed =
        FSeed.value_or(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Read before anything shared is touched: if the quantity or price does not parse, the
    // exception leaves the counters and start time of the previous run in place.
    const TTestReceiptParams params = ReadParams();
    FShared->SetState(state);
    // Cleared first, or a second start would append the same codes again. Position i must match
    // the list's index i, because the run is given ItemSignIndex as a position.
    FShared->ItemSignCodes.clear();
    for (int i = 0; i < cbItemSign->count(); ++i)
        FShared->ItemSignCodes.append(cbItemSign->itemData(i).toInt());
    FShared->DepartmentZeroText =
        GetRes("Отдел \"0\" не может быть границей перебора: выберите отдел от 1 до 15");
    // The texts are looked up here, on the GUI thread, and the worker finds them ready in the
    // shared object.
    FShared->ReceiptText = GetRes("Чек");
    // Written again although the lists are mirrored, so that the run begins with what the page
    // shows now.
    FShared->PaymentType = cbPaymentType->currentIndex() + 1;
    FShared->SNOIndex = cbSNO->currentIndex();
    FShared->ItemSignIndex = cbItemSign->currentIndex();
    FShared->GetExchangeStatus = chkGetExchangeStatus->isChecked();
    // Everything is captured by value and the page is not captured at all. The closure's
    // shared_ptr keeps the object alive for the reference that the run receives.
    FJob.OnExecute = [shared = FShared, params, seed](TWorkerRun& Run) {
        TMultiReceiptRun(Run, *shared, params, seed).Execute();
    };
    // Comes last, since the worker may begin at once and needs OnExecute and the shared fields
    // complete.
    FJob.Start(&action);
}

void TfmTestMultiReceipt::btnStopClick()
{
    // Only passes the request on; the last figures are drawn by the OnFinished hook.
    FJob.Stop();
}

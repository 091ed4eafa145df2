/*
 * Shows one edit per payment sum and turns the texts into amounts in Summ. FormCreate restores the
 * saved texts and parses them, the OK button parses them again and closes the dialog, and the
 * destructor saves them. FEdits and Summ are both indexed by sum number less Low, so one number
 * finds the edit and its amount.
 */
#include "testprog/receipts/ExPaymentsForm.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Registry.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untParams.h"
#include "testprog/frame/untScreen.h"
#include "testprog/frame/untUtil.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {
constexpr int SummMaxLength = 16;
}

// Both ends count, so Low 5 and High 16 give 12 amounts; High must not be below Low.
TSummArray::TSummArray(int Low, int High) : FLow(Low), FHigh(High), FValues(static_cast<size_t>(High - Low + 1)) {}

Currency& TSummArray::operator[](int Index)
{
    return const_cast<Currency&>(static_cast<const TSummArray&>(*this)[Index]);
}

const Currency& TSummArray::operator[](int Index) const
{
    if (Index < FLow || Index > FHigh)
        throw ERangeError("Range check error (" + std::to_string(Index) + ")");
    return FValues[static_cast<size_t>(Index - FLow)];
}

TExPaymentsForm::TExPaymentsForm(QWidget* AOwner, int Low, int High, const std::vector<TSummField>& Fields)
    : TBaseForm(AOwner, Qt::Tool), Summ(Low, High)
{
    setWindowTitle(N_("Доп. типы оплаты"));
    auto* grid = new QGridLayout(this);
    vcl::TFieldColumns columns(grid, 2);
    // Two columns of label and edit, the first half of the sums on the left.
    const int rows = (static_cast<int>(Fields.size()) + 1) / 2;
    // Indexed by Number - Low, whatever the order of Fields. Fields must therefore name each
    // number from Low to High exactly once: a gap would leave UpdateObject without an edit to
    // read.
    FEdits.resize(Fields.size());
    for (size_t i = 0; i < Fields.size(); ++i) {
        const TSummField& field = Fields[i];
        QLineEdit* edit = vcl::NewEdit(
            this, field.EditName,
            {.Text = "0", .MaxLength = SummMaxLength, .ToolTip = QStringLiteral("Summ%1").arg(field.Number)});
        // Five fields give 3 rows: indexes 0 to 2 go to column 0, 3 and 4 to column 1.
        columns.Add(static_cast<int>(i) / rows, field.Label, edit);
        FEdits[static_cast<size_t>(field.Number - Low)] = edit;
    }
    btnOk = vcl::NewButton(this, "btnOk", N_("OK"), this, &TExPaymentsForm::btnOkClick);
    btnOk->setDefault(true);
    grid->addWidget(btnOk, rows, 3, Qt::AlignRight);
    grid->setColumnMinimumWidth(2, 12);
}

// Runs while the child edits still exist, as Qt deletes them in the base destructor. An exception
// leaving a destructor would end the program, hence Guard.
TExPaymentsForm::~TExPaymentsForm()
{
    // A start that could not read the store would overwrite it with defaults.
    if (FParamsLoaded)
        vcl::Guard([this] { SaveParams(); });
}

QLineEdit* TExPaymentsForm::SummEdit(int Number) const
{
    if (Number < Summ.Low() || Number > Summ.High())
        throw ERangeError("Range check error (" + std::to_string(Number) + ")");
    return FEdits[static_cast<size_t>(Number - Summ.Low())];
}

void TExPaymentsForm::FormCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
    LoadParams();
    UpdateObject();
}

void TExPaymentsForm::LoadParams()
{
    vcl::TRegistry registry;
    if (registry.OpenKeyReadOnly(QString::fromLatin1(ParamsKey)))
        LoadControlParams(objectName(), this, registry);
    // Reached also when the key could not be opened, with the edits left at "0". An exception
    // while loading skips it and so prevents the save on exit.
    FParamsLoaded = true;
}

void TExPaymentsForm::SaveParams()
{
    vcl::TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(ParamsKey), true))
        return;
    SaveControlParams(objectName(), this, registry);
    registry.CloseKey();
}

void TExPaymentsForm::UpdateObject()
{
    for (int n = Summ.Low(); n <= Summ.High(); ++n)
        Summ[n] = GetSumm(SummEdit(n)->text(), QStringLiteral("Summ%1").arg(n));
}

void TExPaymentsForm::btnOkClick()
{
    // Must precede SetModalResult: a rejected sum raises here, and the dialog stays open.
    UpdateObject();
    SetModalResult(vcl::mrOk);
}

void TExPaymentsForm::keyPressEvent(QKeyEvent* Event)
{
    // Enter presses the default button, as in a dialog.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && btnOk->isEnabled()) {
        btnOk->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

void TExPaymentsForm::showEvent(QShowEvent* Event)
{
    TBaseForm::showEvent(Event);
    // Only the first show as a window centres the form; later shows keep the place the user gave
    // it.
    if (FPlaced || !isWindow())
        return;
    FPlaced = true;
    CentreOnScreen(this);
}

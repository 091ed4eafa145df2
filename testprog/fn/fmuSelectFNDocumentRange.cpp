/*
 * Asks for a first and a last document number in a modal dialog. QuerySelectFNDocumentRange
 * creates the form, gives both spin boxes their range and start values, shows it and reads the
 * numbers back once it closes. Each box is a TRangeSpin, which asks the form's AllowStep before it
 * carries out a step.
 */
#include "testprog/fn/fmuSelectFNDocumentRange.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// A number with its up-down whose steps the dialog may refuse.
class TRangeSpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Receives the value the step would lead to; while it is empty, only the box's own range
    // limits a step.
    std::function<bool(int)> AllowStep;

    void stepBy(int Steps) override
    {
        // Computed in 64 bits, so a large step cannot overflow. A step past a limit is dropped
        // whole: from 95 with a maximum of 100, a step of 10 leaves 95, where QSpinBox itself
        // would stop at 100.
        const qint64 next = static_cast<qint64>(value()) + static_cast<qint64>(Steps) * singleStep();
        if (next < minimum() || next > maximum() || (AllowStep && !AllowStep(static_cast<int>(next))))
            return;
        QSpinBox::stepBy(Steps);
    }
};

TRangeSpin* NewRangeSpin(QWidget* Parent, const char* Name)
{
    auto* spin = new TRangeSpin(Parent);
    spin->setObjectName(QString::fromLatin1(Name));
    spin->setRange(1, 1);
    spin->setAccelerated(true);
    // Room for ten digits, as many as the largest int has, plus 24 pixels.
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 24);
    return spin;
}

} // namespace

TfmSelectFNDocumentRange::TfmSelectFNDocumentRange(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint)
{
    setWindowTitle(N_("Выберите диапазон документов"));

    lblInfo = vcl::NewLabel(this, "lblInfo", QString());
    lblRange = vcl::NewLabel(this, "lblRange", N_("Выберите диапазон документов:"));
    auto* first = NewRangeSpin(this, "udFirst");
    auto* last = NewRangeSpin(this, "udLast");
    // Captures the local pointer by value; AllowStep reads udFirst and udLast only when a step
    // happens, after both are assigned below.
    first->AllowStep = [this, first](int Value) { return AllowStep(first, Value); };
    last->AllowStep = [this, last](int Value) { return AllowStep(last, Value); };
    udFirst = first;
    udLast = last;
    lblRange->setBuddy(udFirst);
    auto* range = new QHBoxLayout;
    range->addWidget(udFirst);
    range->addWidget(vcl::NewLabel(this, "lblDash", QStringLiteral("-")));
    range->addWidget(udLast);
    range->addStretch(1);

    btnOK = vcl::NewButton(this, "btnOK", N_("OK"), this, [this] { SetModalResult(vcl::mrOk); });
    btnOK->setDefault(true);
    btnCancel = vcl::NewButton(this, "btnCancel", N_("Отмена"), this, [this] { SetModalResult(vcl::mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(lblRange);
    layout->addLayout(range);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TfmSelectFNDocumentRange::FormCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
}

// Puts the proposed value in place of the stepped box's current one and compares. With 3 and 5,
// stepping the first to 6 is refused, while 5 is allowed, as equal numbers form a range of one
// document.
bool TfmSelectFNDocumentRange::AllowStep(const QSpinBox* Stepped, int Value) const
{
    const int first = Stepped == udFirst ? Value : udFirst->value();
    const int last = Stepped == udLast ? Value : udLast->value();
    return last >= first;
}

bool QuerySelectFNDocumentRange(int& First, int& Last)
{
    std::unique_ptr<TfmSelectFNDocumentRange> dialog(vcl::CreateForm<TfmSelectFNDocumentRange>(nullptr));
    dialog->lblInfo->setText(GetRes("В ФН доступно ") + QString::number(Last) + GetRes(" документов"));
    // The ranges come before the values, because setValue clamps to the range: with the initial 1
    // to 1, setValue(Last) would give 1.
    dialog->udFirst->setRange(1, Last);
    dialog->udLast->setRange(1, Last);
    dialog->udLast->setValue(Last);
    dialog->udFirst->setValue(1);
    dialog->adjustSize();
    CentreOnScreen(dialog.get());
    const int result = dialog->ShowModal();
    First = dialog->udFirst->value();
    Last = dialog->udLast->value();
    return result == vcl::mrOk;
}

#include "testprog/fn/fmuReasonCodes.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Structural.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untParams.h"
#include "testprog/frame/untScreen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <string>

TfmReasonCodes* fmReasonCodes = nullptr;

namespace {

constexpr int MaskBits = 32;

QString Caption(const TReasonCode& Reason, const QString& Text)
{
    return QStringLiteral("%1. %2").arg(Reason.Bit + 1).arg(Text);
}

} // namespace

const std::vector<TReasonCode>& ReasonCodes()
{
    static const std::vector<TReasonCode> reasons = {
        {0, N_("Замена фискального накопителя")},
        {1, N_("Замена оператора фискальных данных")},
        {2, N_("Изменение наименования пользователя контрольно-кассовой техники")},
        {3, N_("Изменение адреса и (или) места установки (применения) контрольно-кассовой техники")},
        {4, N_("Перевод ККТ из автономного режима в режим передачи данных")},
        {5, N_("Перевод ККТ из режима передачи данных в автономный режим")},
        {6, N_("Изменение версии модели ККТ")},
        {7, N_("Изменение перечня систем налогообложения, применяемых при осуществлении расчетов")},
        {8, N_("Изменение номера автоматического устройства для расчетов, в составе которого применяется ККТ")},
        {9, N_("Перевод ККТ из автоматического режима в неавтоматический режим (осуществление расчетов кассиром)")},
        {10, N_("Перевод ККТ из неавтоматического режима (осуществление расчетов кассиром) в автоматический режим")},
        {11, N_("Перевод ККТ из режима, не позволяющего формировать БСО, в режим, позволяющий формировать БСО")},
        {12, N_("Перевод ККТ из режима, позволяющего формировать БСО, в режим, не позволяющий формировать БСО")},
        {13, N_("Перевод ККТ из режима расчетов в сети Интернет (позволяющего не печатать кассовый чек и БСО) в "
             "режим, позволяющий печатать кассовый чек и БСО")},
        {14, N_("Перевод ККТ из режима, позволяющего печатать кассовый чек и БСО, в режим расчетов в сети Интернет "
             "(позволяющего не печатать кассовый чек и БСО)")},
        {15, N_("Перевод ККТ из режима, позволяющего оказывать услуги платежного агента (субагента) или банковского "
             "платежного агента, в режим, не позволяющий оказывать услуги платежного агента (субагента) или "
             "банковского платежного агента")},
        {16, N_("Перевод ККТ из режима, не позволяющего оказывать услуги платежного агента (субагента) или "
             "банковского платежного агента в режим, позволяющий оказывать услуги платежного агента (субагента) "
             "или банковского платежного агента")},
        {17, N_("Перевод ККТ из режима, позволяющего применять ККТ при приеме ставок и выплате денежных средств в "
             "виде выигрыша при осуществлении деятельности по проведению азартных игр, в режим, не позволяющий "
             "применять ККТ при приеме ставок и выплате денежных средств в виде выигрыша при осуществлении "
             "деятельности по проведению азартных игр")},
        {18, N_("Перевод ККТ из режима, не позволяющего применять ККТ при приеме ставок и выплате денежных средств "
             "в виде выигрыша при осуществлении деятельности по проведению азартных игр, в режим, позволяющий "
             "применять ККТ при приеме ставок и выплате денежных средств в виде выигрыша при осуществлении "
             "деятельности по проведению азартных игр")},
        {19, N_("Перевод ККТ из режима, позволяющего применять ККТ при приеме денежных средств при реализации "
             "лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных "
             "средств в виде выигрыша при осуществлении деятельности по проведению лотерей, в режим, не "
             "позволяющий применять ККТ при приеме денежных средств при реализации лотерейных билетов, "
             "электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных средств в виде "
             "выигрыша при осуществлении деятельности по проведению лотерей")},
        {20, N_("Перевод ККТ из режима, не позволяющего применять ККТ при приеме денежных средств при реализации "
             "лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных "
             "средств в виде выигрыша при осуществлении деятельности по проведению лотерей, в режим, "
             "позволяющий применять ККТ при приеме денежных средств при реализации лотерейных билетов, "
             "электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных средств в виде "
             "выигрыша при осуществлении деятельности по проведению лотерей")},
        {21, N_("Изменение версии ФФД")},
        {31, N_("Иные причины")},
    };
    return reasons;
}

QString ReasonCodeText(int Bit)
{
    for (const TReasonCode& reason : ReasonCodes())
        if (reason.Bit == Bit)
            return TranslateText(reason.Text);
    return QString();
}

TfmReasonCodes::TfmReasonCodes(QWidget* AOwner) : TBaseForm(AOwner, Qt::Tool)
{
    setWindowTitle(N_("Коды причин изменения сведений о ККТ"));

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto* content = new vcl::TStructuralWidget;
    auto* boxes = new QVBoxLayout(content);
    for (const TReasonCode& reason : ReasonCodes()) {
        const std::string name = "chbReason" + std::to_string(reason.Bit + 1);
        QCheckBox* box = vcl::NewCheck(content, name.c_str(), Caption(reason, reason.Text));
        vcl::SetTag(box, reason.Bit);
        boxes->addWidget(box);
        FBoxes.push_back(box);
    }
    boxes->addStretch(1);
    ScrollBox->setWidget(content);
    ScrollBox->viewport()->installEventFilter(this);

    auto* pnlBottom = new vcl::TStructuralWidget(this);
    auto* bottom = new QHBoxLayout(pnlBottom);
    btnOK = vcl::NewButton(pnlBottom, "btnOK", N_("OK"), this, &TfmReasonCodes::btnOKClick);
    btnOK->setDefault(true);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(pnlBottom);
    resize(800, 520);
}

TfmReasonCodes::~TfmReasonCodes()
{
    // A start that could not read the store would overwrite it with defaults.
    if (FParamsLoaded)
        vcl::Guard([this] { SaveParams(); });
    if (fmReasonCodes == this)
        fmReasonCodes = nullptr;
}

void TfmReasonCodes::FormCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
    SetCaptions();
    LoadParams();
    UpdateObject();
}

void TfmReasonCodes::SetCaptions()
{
    for (size_t i = 0; i < FBoxes.size(); ++i)
        FBoxes[i]->setText(Caption(ReasonCodes()[i], TranslateText(ReasonCodes()[i].Text)));
}

void TfmReasonCodes::LoadParams()
{
    vcl::TRegistry registry;
    if (registry.OpenKeyReadOnly(QString::fromLatin1(ParamsKey)))
        LoadControlParams(objectName(), this, registry);
    FParamsLoaded = true;
}

void TfmReasonCodes::SaveParams()
{
    vcl::TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(ParamsKey), true))
        return;
    SaveControlParams(objectName(), this, registry);
    registry.CloseKey();
}

QCheckBox* TfmReasonCodes::FindCheckBox(int Bit) const
{
    for (QCheckBox* box : FBoxes)
        if (vcl::Tag(box) == Bit)
            return box;
    return nullptr;
}

void TfmReasonCodes::SetCode(uint32_t Code)
{
    for (int bit = 0; bit < MaskBits; ++bit)
        if (QCheckBox* box = FindCheckBox(bit))
            box->setChecked((Code >> bit) & 1U);
}

uint32_t TfmReasonCodes::GetCode() const
{
    uint32_t code = 0;
    for (QCheckBox* box : FBoxes) {
        const int bit = vcl::Tag(box);
        if (box->isChecked() && bit >= 0 && bit < MaskBits)
            code |= 1U << bit;
    }
    return code;
}

void TfmReasonCodes::btnOKClick()
{
    UpdateObject();
    SetModalResult(vcl::mrOk);
}

void TfmReasonCodes::keyPressEvent(QKeyEvent* Event)
{
    // Enter presses the default button, as in a dialog.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && btnOK->isEnabled()) {
        btnOK->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

void TfmReasonCodes::showEvent(QShowEvent* Event)
{
    TBaseForm::showEvent(Event);
    if (FPlaced || !isWindow())
        return;
    FPlaced = true;
    CentreOnScreen(this);
}

void TfmReasonCodes::Scroll(QWheelEvent* Event)
{
    // The bar moves by the wheel's own delta, Shift turning it sideways.
    const bool sideways = Event->modifiers() & Qt::ShiftModifier;
    QScrollBar* bar = sideways ? ScrollBox->horizontalScrollBar() : ScrollBox->verticalScrollBar();
    const QPoint delta = Event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    bar->setValue(bar->value() - amount);
    Event->accept();
}

bool TfmReasonCodes::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        Scroll(static_cast<QWheelEvent*>(Event));
        return true;
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfmReasonCodes::wheelEvent(QWheelEvent* Event)
{
    Scroll(Event);
}

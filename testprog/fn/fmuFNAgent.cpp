/*
 * Builds a page that sends the agent sign, agent data and supplier data to the fiscal storage as
 * numbered tags. Two radio buttons choose the target, and the handlers branch on DocumentMode at
 * each click. For a position, the data fields are collected into a structure that is begun, filled
 * with FNAddTag and sent as a whole; for the document, each tag goes out by itself through
 * FNSendTag. Tag number, type and value are driver properties shared by all these calls, so they
 * are set anew before each one. UpdateMode keeps the supplier controls in step with the chosen
 * target.
 */
#include "testprog/fn/fmuFNAgent.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The tag type decides which value property is filled: setTagValueInt goes with this one,
// setTagValueStr with TagTypeString.
constexpr int TagTypeByte = 0;
constexpr int TagTypeString = 7;
// The same bits from AgentSign are sent under this number for a position and under
// AgentSignDocument for the document.
constexpr int AgentSignPosition = 1222;
constexpr int AgentSignDocument = 1057;
// Numbers of the enclosing structures, used for positions only; in document mode the fields are
// sent without them.
constexpr int AgentDataStructure = 1223;
constexpr int SupplierDataStructure = 1224;
constexpr int SupplierPhone = 1171;
constexpr int SupplierName = 1225;
constexpr int SupplierINN = 1226;

// A part in double quotes without them, a doubled quote inside as one.
QString Unquoted(const QString& Part)
{
    // The length test keeps a lone quote as it is, since that one character is both the first and
    // the last. A part written as "a""b" comes out as a"b.
    if (Part.size() < 2 || !Part.startsWith(QLatin1Char('"')) || !Part.endsWith(QLatin1Char('"')))
        return Part;
    return Part.mid(1, Part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

} // namespace

TfmFNAgent::TfmFNAgent(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Агент"));

    // The inputs scroll up and down; the buttons stay in view beside them.
    auto* body = new vcl::TVerticalScrollBox(this);
    QWidget* data = body->Content();
    // Checked from the start, so the page opens in position mode.
    rbPosition = vcl::NewRadio(data, "rbPosition", N_("Передавать теги в составе позиции"), {.Checked = true});
    rbDocument = vcl::NewRadio(data, "rbDocument", N_("Передавать теги в составе документа"));
    // clicked is emitted for the user's clicks but not for setChecked, so code that changes the
    // mode has to call UpdateMode itself.
    for (QRadioButton* radio : {rbPosition, rbDocument})
        vcl::Connect(radio, &QRadioButton::clicked, this, [this] { UpdateMode(); });

    // One bit each of the agent sign, from bit 0.
    auto* signs = new QGridLayout;
    // The order is part of the data: AgentSign takes the index of a box as its bit number, from
    // bit 0 for chbBankPaymentAgent to bit 6 for chbAgent.
    const std::pair<const char*, QString> signBoxes[] = {
        {"chbBankPaymentAgent", N_("Банк. пл. агент")}, {"chbBankPaymentSubagent", N_("Банк. пл. субагент")},
        {"chbPaymentAgent", N_("Пл. агент")},           {"chbPaymentSubagent", N_("Пл. субагент")},
        {"chbAttorney", N_("Поверенный")},              {"chbCommissionAgent", N_("Комиссионер")},
        {"chbAgent", N_("Агент")},
    };
    for (const auto& box : signBoxes) {
        // Taken before the box is added, so it is the index of the new box. Two boxes share a row:
        // index 3 lands in row 1, column 1.
        const int index = static_cast<int>(FSignBoxes.size());
        FSignBoxes.push_back(vcl::NewCheck(data, box.first, box.second));
        signs->addWidget(FSignBoxes.back(), index / 2, index % 2);
    }

    QGroupBox* gbAgent = vcl::NewGroup(data, "gbAgentData", N_("Данные агента"));
    auto* agent = new QGridLayout(gbAgent);
    // Multi marks the fields whose text may hold several values separated by commas. The order of
    // the rows is also the order in which the tags are sent.
    const struct {
        int Tag;
        bool Multi;
        QString Caption;
        int MaxLength;
    } agentFields[] = {
        {1075, true, N_("Тел. оператора перевода*:"), 0}, {1044, false, N_("Опер. плат. агента:"), 24},
        {1073, true, N_("Тел. плат. агента*:"), 0},       {1074, true, N_("Тел. опер. по приему плат.*:"), 0},
        {1026, false, N_("Наим. операт. перевода:"), 64}, {1005, false, N_("Адр. операт. перевода:"), 256},
        {1016, false, N_("ИНН операт. перевода:"), 12},
    };
    for (const auto& field : agentFields) {
        FAgentData.push_back(NewField(gbAgent, field.Tag, field.Multi, field.Caption, field.MaxLength));
        const int row = static_cast<int>(FAgentData.size()) - 1;
        agent->addWidget(FAgentData.back().Use, row, 0);
        agent->addWidget(FAgentData.back().Edit, row, 1);
    }

    QGroupBox* gbSupplier = vcl::NewGroup(data, "gbSupplierData", N_("Данные поставщика"));
    auto* supplier = new QGridLayout(gbSupplier);
    FSupplierPhone = NewField(gbSupplier, SupplierPhone, true, N_("Тел. поставщика*:"), 0);
    FSupplierName = NewField(gbSupplier, SupplierName, false, N_("Наим. поставщика:"), 256);
    FSupplierINN = NewField(gbSupplier, SupplierINN, false, N_("ИНН поставщика:"), 12);
    int row = 0;
    // Goes over pointers because the fields are separate members; row advances only after both
    // widgets of a field are placed.
    for (const TTagField* field : {&FSupplierPhone, &FSupplierName, &FSupplierINN}) {
        supplier->addWidget(field->Use, row, 0);
        supplier->addWidget(field->Edit, row++, 1);
    }
    QLabel* lblNote =
        vcl::NewLabel(data, "lblNote", N_("* Можно указать несколько телефонных номеров, разделив их запятой"));
    lblNote->setWordWrap(true);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnSendAgentSign", N_("Передать признак агента"), &TfmFNAgent::btnSendAgentSignClick);
    buttons.Add("btnSendAgentData", N_("Передать данные агента"), &TfmFNAgent::btnSendAgentDataClick);
    // Kept in a member because UpdateMode switches this button with the mode.
    btnSendSupplierINN =
        buttons.Add("btnSendSupplierINN", N_("Передать ИНН поставщика"), &TfmFNAgent::btnSendSupplierINNClick);
    buttons.Add("btnSendSupplierData", N_("Передать данные поставщика"), &TfmFNAgent::btnSendSupplierDataClick);

    auto* left = new QVBoxLayout(data);
    // Off the scroll bar.
    left->setContentsMargins(0, 0, left->spacing(), 0);
    left->addWidget(rbPosition);
    left->addWidget(rbDocument);
    left->addLayout(signs);
    left->addWidget(gbAgent);
    left->addWidget(gbSupplier);
    left->addWidget(lblNote);
    // Takes up the spare height, so that the inputs stay together at the top.
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(buttons.Layout());
}

// Object names are built from the tag number, for example chbUse1075 and edtTag1075, so a tag may
// appear only once on the page if the names are to stay unique. The use box starts checked.
TfmFNAgent::TTagField TfmFNAgent::NewField(QWidget* Parent, int Tag, bool Multi, const QString& Caption,
                                           int MaxLength)
{
    const QByteArray useName = "chbUse" + QByteArray::number(Tag);
    const QByteArray editName = "edtTag" + QByteArray::number(Tag);
    QCheckBox* use = vcl::NewCheck(Parent, useName.constData(), Caption, {.Checked = true});
    QLineEdit* edit = vcl::NewEdit(Parent, editName.constData(), {.MaxLength = MaxLength});
    return {Tag, Multi, use, edit};
}

// Cuts the text at commas that lie outside double quotes. The quotes are kept while collecting and
// removed by Unquoted afterwards, so 1, "2,3" gives the two values 1 and 2,3.
QStringList TfmFNAgent::SplitValues(const QString& Text)
{
    QStringList parts;
    // Blank text gives no values at all. Otherwise empty parts count: a,,b gives three values, the
    // middle one empty.
    if (Text.trimmed().isEmpty())
        return parts;
    QString part;
    bool quoted = false;
    for (const QChar c : Text) {
        // A doubled quote toggles twice and leaves the state as it was, so commas after it are
        // still treated correctly.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted) {
            parts.append(Unquoted(part.trimmed()));
            part.clear();
            continue;
        }
        part += c;
    }
    // The last value has no comma behind it and is added here.
    parts.append(Unquoted(part.trimmed()));
    return parts;
}

// Boxes 0 and 2 checked give 1 + 4 = 5; with none checked the sign is 0.
int TfmFNAgent::AgentSign() const
{
    int sign = 0;
    for (size_t bit = 0; bit < FSignBoxes.size(); ++bit)
        if (FSignBoxes[bit]->isChecked())
            sign |= 1 << bit;
    return sign;
}

// Adds to the structure under construction, so FNBeginSTLVTag must have been called before.
void TfmFNAgent::AddStrTag(int Tag, const QString& Value)
{
    TDriver& d = Driver();
    d.setTagNumber(Tag);
    d.setTagType(TagTypeString);
    d.setTagValueStr(Value);
    Check(d.FNAddTag());
}

// Sends a tag that stands alone at document level; no structure needs to be open.
void TfmFNAgent::SendStrTag(int Tag, const QString& Value)
{
    TDriver& d = Driver();
    d.setTagNumber(Tag);
    d.setTagType(TagTypeString);
    d.setTagValueStr(Value);
    Check(d.FNSendTag());
}

// Repeats the same tag number once for each value; blank text adds nothing.
void TfmFNAgent::AddStrMultiTag(int Tag, const QString& Text)
{
    for (const QString& part : SplitValues(Text))
        AddStrTag(Tag, part);
}

void TfmFNAgent::SendStrMultiTag(int Tag, const QString& Text)
{
    for (const QString& part : SplitValues(Text))
        SendStrTag(Tag, part);
}

// A single-valued field is passed on exactly as typed, commas and quotes included, and also when
// it is blank.
void TfmFNAgent::AddField(const TTagField& Field)
{
    if (Field.Multi)
        AddStrMultiTag(Field.Tag, Field.Edit->text());
    else
        AddStrTag(Field.Tag, Field.Edit->text());
}

void TfmFNAgent::SendField(const TTagField& Field)
{
    if (Field.Multi)
        SendStrMultiTag(Field.Tag, Field.Edit->text());
    else
        SendStrTag(Field.Tag, Field.Edit->text());
}

// Looks at the boxes, not at the texts; it keeps SendAgentDataPosition from opening a structure
// with no field selected.
bool TfmFNAgent::AnyAgentData() const
{
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            return true;
    return false;
}

// The INN box does not count, because the INN is sent by its own button and is not part of the
// supplier structure.
bool TfmFNAgent::AnySupplierData() const
{
    return FSupplierPhone.Use->isChecked() || FSupplierName.Use->isChecked();
}

void TfmFNAgent::SendAgentSignPosition()
{
    TDriver& d = Driver();
    d.setTagNumber(AgentSignPosition);
    d.setTagType(TagTypeByte);
    d.setTagValueInt(AgentSign());
    Check(d.FNSendTagOperation());
}

void TfmFNAgent::SendAgentSignDocument()
{
    TDriver& d = Driver();
    d.setTagNumber(AgentSignDocument);
    d.setTagType(TagTypeByte);
    d.setTagValueInt(AgentSign());
    Check(d.FNSendTag());
}

void TfmFNAgent::SendAgentDataPosition()
{
    if (!AnyAgentData())
        return;
    TDriver& d = Driver();
    d.setTagNumber(AgentDataStructure);
    // The number of the structure must be set before this call, as AddField overwrites the tag
    // number with that of each field.
    Check(d.FNBeginSTLVTag());
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            AddField(field);
    // Sends the structure with what was added since FNBeginSTLVTag, so it has to come last.
    Check(d.FNSendSTLVTagOperation());
}

void TfmFNAgent::SendAgentDataDocument()
{
    // The same fields as for a position, each sent directly and without the enclosing structure.
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            SendField(field);
}

// Goes to the position as a tag of its own, outside the supplier structure. UpdateMode disables
// its button in document mode.
void TfmFNAgent::SendSupplierINN()
{
    if (!FSupplierINN.Use->isChecked())
        return;
    TDriver& d = Driver();
    d.setTagNumber(SupplierINN);
    d.setTagType(TagTypeString);
    d.setTagValueStr(FSupplierINN.Edit->text());
    Check(d.FNSendTagOperation());
}

void TfmFNAgent::SendSupplierDataPosition()
{
    if (!AnySupplierData())
        return;
    TDriver& d = Driver();
    d.setTagNumber(SupplierDataStructure);
    Check(d.FNBeginSTLVTag());
    if (FSupplierPhone.Use->isChecked())
        AddField(FSupplierPhone);
    if (FSupplierName.Use->isChecked())
        AddField(FSupplierName);
    Check(d.FNSendSTLVTagOperation());
}

// Only the phone is sent for the document; the name is left out, in line with UpdateMode, which
// disables its controls in this mode.
void TfmFNAgent::SendSupplierDataDocument()
{
    if (FSupplierPhone.Use->isChecked())
        SendField(FSupplierPhone);
}

bool TfmFNAgent::DocumentMode() const
{
    return rbDocument->isChecked();
}

// Disabling changes neither ticks nor texts, so the user's entries are back when position mode is
// chosen again.
void TfmFNAgent::UpdateMode()
{
    const bool position = !DocumentMode();
    FSupplierINN.Edit->setEnabled(position);
    btnSendSupplierINN->setEnabled(position);
    FSupplierName.Edit->setEnabled(position);
    FSupplierName.Use->setEnabled(position);
}

void TfmFNAgent::UpdatePage()
{
    UpdateMode();
}

void TfmFNAgent::EnableButtons(bool Value)
{
    // The base class goes first and UpdateMode then corrects the result for the mode. When the
    // buttons are being disabled that step is skipped, as in position mode it would enable
    // btnSendSupplierINN again.
    TPage::EnableButtons(Value);
    if (Value)
        UpdateMode();
}

void TfmFNAgent::btnSendAgentSignClick()
{
    TPageAction action(this);
    if (DocumentMode())
        SendAgentSignDocument();
    else
        SendAgentSignPosition();
}

void TfmFNAgent::btnSendAgentDataClick()
{
    TPageAction action(this);
    if (DocumentMode())
        SendAgentDataDocument();
    else
        SendAgentDataPosition();
}

void TfmFNAgent::btnSendSupplierINNClick()
{
    TPageAction action(this);
    SendSupplierINN();
}

void TfmFNAgent::btnSendSupplierDataClick()
{
    TPageAction action(this);
    // With neither phone nor name selected the click sends nothing, whichever mode is active.
    if (!AnySupplierData())
        return;
    if (DocumentMode())
        SendSupplierDataDocument();
    else
        SendSupplierDataPosition();
}

/*
 * Sends one item code to the driver, as text or as hex, in the way the chosen code type needs. The
 * combo is filled from a table in table order, so its index also finds the row that gives the hint
 * and decides whether the GTIN edit is enabled. Sending reads the type's number from the combo's
 * item data, sets the matching driver properties and then issues the command.
 */
#include "testprog/fn/fmuFNKTN.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int GS1DataMatrix = 17485;

struct TMarkingTypeRow {
    QString Text;
    int Code;
    QString Info;
};

// The list is built on the first call and shared afterwards. The texts are stored untranslated and
// go through TranslateText where they are shown.
const std::vector<TMarkingTypeRow>& MarkingTypes()
{
    static const std::vector<TMarkingTypeRow> rows = {
        {N_("Нераспознанный код (0)"), 0, N_("Массив информации шк товара. Длина до 30 байт")},
        {N_("Код EAN-8, UPC-E (17672)"), 17672, N_("Код товара в кодировке EAN-8 в формате ASCII. 8 цифр")},
        {N_("Код EAN-13, UPC-A (17677)"), 17677, N_("Код товара в кодировке EAN-13 в формате ASCII. 13 цифр")},
        {N_("Код ITF-14 (18702)"), 18702, N_("Код товара в кодировке ITF-14 в формате ASCII. 14 цифр")},
        {N_("Код GS1 Data Matrix (17485)"), GS1DataMatrix, N_("Серийный номер (и GTIN)")},
        {N_("Код мехового изделия (21062)"), 21062, N_("Код мехового изделия. 20 символов (СС-ЦЦЦЦЦЦ-СССССССССС)")},
        {N_("Код EGAIS 2.0 PDF14 (50452)"), 50452, N_("Код EGAIS 2.0 в кодировке ASCII. 23 символа (с 9 по 31 из 68)")},
        {N_("Код EGAIS 3.0 Data Matrix (50462)"), 50462, N_("Код EGAIS 3.0 в кодировке ASCII. Первые 14 символов из 150")},
    };
    return rows;
}

} // namespace

TfmFNKTN::TfmFNKTN(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("КТ"));

    auto* fields = new QFormLayout;
    cbMarkingType = vcl::NewCombo(this, "cbMarkingType");
    vcl::AddRow(fields, N_("Тип кода:"), cbMarkingType);
    lblInfo = vcl::NewLabel(this, "lblInfo", QString());
    lblInfo->setWordWrap(true);
    fields->addRow(QString(), lblInfo);
    memCode = vcl::NewMemo(this, "memCode");
    memCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    vcl::AddRow(fields, N_("Код:"), memCode);
    edtGTIN = vcl::NewEdit(this, "edtGTIN", {.MaxLength = 14});
    vcl::AddRow(fields, N_("GTIN:"), edtGTIN, "lblGTIN");
    rbASCII = vcl::NewRadio(this, "rbASCII", N_("Интерпретировать как ASCII"), {.Checked = true});
    rbHEX = vcl::NewRadio(this, "rbHEX", N_("Интерпретировать как HEX"));
    vcl::AddFieldRow(fields, {rbASCII, rbHEX});

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnSend", N_("Передать КТ"), &TfmFNKTN::btnSendClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons.Layout());

    vcl::Connect(cbMarkingType, &QComboBox::currentIndexChanged, this, &TfmFNKTN::ApplyMarkingType);
}

void TfmFNKTN::FormCreate()
{
    // clear() leaves the combo at index -1 and the first addItem moves it to 0, so the connected
    // ApplyMarkingType can run while the list is still being filled.
    cbMarkingType->clear();
    for (const TMarkingTypeRow& row : MarkingTypes())
        cbMarkingType->addItem(TranslateText(row.Text), row.Code);
    cbMarkingType->setCurrentIndex(0);
    ApplyMarkingType();
}

void TfmFNKTN::UpdatePage()
{
    ApplyMarkingType();
}

void TfmFNKTN::ApplyMarkingType()
{
    const int index = cbMarkingType->currentIndex();
    // Covers the emptied combo, whose index is -1: the hint and the GTIN edit then keep their
    // state.
    if (index < 0 || index >= static_cast<int>(MarkingTypes().size()))
        return;
    const TMarkingTypeRow& row = MarkingTypes()[static_cast<size_t>(index)];
    edtGTIN->setEnabled(row.Code == GS1DataMatrix);
    lblInfo->setText(TranslateText(row.Info));
}

void TfmFNKTN::btnSendClick()
{
    TPageAction action(this);
    const QString text = StringUtils::WithoutLineBreaks(memCode->toPlainText());
    const bool hex = rbHEX->isChecked();
    // Hex text must be hex through and through: nothing is sent otherwise.
    const QByteArray bytes = hex ? StringUtils::StrictHexToStr(text) : QByteArray();
    TDriver& d = Driver();
    d.setMarkingType(vcl::SelectedCode(cbMarkingType));
    // A GS1 DataMatrix code is passed in parts, serial number and GTIN, and the serial number has
    // to be decoded first: hex 3132 becomes the text 12. Other types pass the whole code in one
    // property.
    if (d.MarkingType() == GS1DataMatrix) {
        d.setSerialNumber(hex ? rtl::AnsiToQString(bytes) : text);
        d.setGTIN(edtGTIN->text());
    } else if (hex) {
        // The driver takes the hex text itself here, so the bytes decoded above served just as the
        // check.
        d.setBarcodeHex(text);
    } else {
        d.setBarCode(text);
    }
    d.FNSendItemCodeData();
}

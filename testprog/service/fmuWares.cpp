/*
 * Edits one entry of the ware base and shows the money registers of that ware. Each handler copies
 * the ware code from the form into the driver, calls one driver command and, where there is
 * something to show, reads the answer back from the driver's properties. These properties carry
 * the data both ways, so they are set before the command and read after it. In the two reading
 * handlers a non-zero result ends the work before anything is shown.
 */
#include "testprog/service/fmuWares.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace {

// The price as the user types it: the locale's decimal separator or '.'.
Currency PriceFromText(const QString& Text)
{
    // The separator is replaced in a copy, so the message below can quote the text as it was
    // typed. With a comma locale "12,50" becomes "12.50", while "12.50" passes unchanged.
    QString text = Text;
    text.replace(QLocale().decimalPoint(), QStringLiteral("."));
    const std::optional<Currency> value = TryStrToCurrency(text.toStdString());
    if (!value)
        throw EConvertError("'" + Text.toStdString() + "' is not a valid floating point value");
    return *value;
}

} // namespace

TfmWares::TfmWares(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Товары"));
    edtWareCode = vcl::NewSpin(this, "edtWareCode");
    edtDepartment = vcl::NewSpin(this, "edtDepartment");
    edtPrice = vcl::NewEdit(this, "edtPrice", {.Text = QStringLiteral("0"), .MaxLength = 100});
    edtStringForPrinting = vcl::NewEdit(this, "edtStringForPrinting");
    auto* form = new QFormLayout;
    vcl::AddRow(form, N_("Код товара:"), edtWareCode);
    vcl::AddRow(form, N_("Отдел:"), edtDepartment);
    vcl::AddRow(form, N_("Цена:"), edtPrice);
    vcl::AddRow(form, N_("Текст:"), edtStringForPrinting);
    // Both arrays run parallel to cbTax and need one entry for each of its combos.
    const char* names[] = {"cbTax1", "cbTax2", "cbTax3", "cbTax4"};
    const QString captions[] = {N_("Налог 1:"), N_("Налог 2:"), N_("Налог 3:"), N_("Налог 4:")};
    for (size_t i = 0; i < cbTax.size(); ++i) {
        // The order of the items matters: the handlers exchange the index with the driver, not the
        // caption, so "нет" is 0 and "4 группа" is 4.
        cbTax[i] = vcl::NewCombo(this, names[i],
                                 {.Items = {N_("нет"), N_("1 группа"), N_("2 группа"), N_("3 группа"), N_("4 группа")}});
        cbTax[i]->setCurrentIndex(0);
        vcl::AddRow(form, captions[i], cbTax[i]);
    }
    memOut = vcl::NewReportMemo(this, "memOut");

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadWare", N_("Считать товар из базы товаров"), &TfmWares::btnReadWareClick);
    buttons.Add("btnUpdateWare", N_("Обновить товар в базе товаров"), &TfmWares::btnUpdateWareClick);
    buttons.Add("btnRemoveWare", N_("Удалить товар"), &TfmWares::btnRemoveWareClick);
    buttons.Add("btnGetWareBaseCashRegs", N_("Прочитать регистры"), &TfmWares::btnGetWareBaseCashRegsClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(memOut, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmWares::btnReadWareClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setWareCode(edtWareCode->value());
    // After a failure the fields keep what they held before the click.
    if (d.ReadWare() != 0)
        return;
    edtDepartment->setValue(d.Department());
    edtPrice->setText(d.AmountToStr(d.Price()));
    edtStringForPrinting->setText(d.StringForPrinting());
    const int taxes[] = {d.Tax1(), d.Tax2(), d.Tax3(), d.Tax4()};
    // A tax outside the list, say 7 where the indexes run from 0 to 4, becomes -1, which leaves
    // the combo with nothing selected.
    for (size_t i = 0; i < cbTax.size(); ++i)
        cbTax[i]->setCurrentIndex(taxes[i] >= 0 && taxes[i] < cbTax[i]->count() ? taxes[i] : -1);
}

void TfmWares::btnUpdateWareClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Converted ahead of the first setter: a price that does not parse throws here, before any
    // driver property has changed and before UpdateWare is called.
    const Currency price = PriceFromText(edtPrice->text());
    d.setWareCode(edtWareCode->value());
    d.setDepartment(edtDepartment->value());
    d.setPrice(price);
    d.setStringForPrinting(edtStringForPrinting->text());
    d.setTax1(cbTax[0]->currentIndex());
    d.setTax2(cbTax[1]->currentIndex());
    d.setTax3(cbTax[2]->currentIndex());
    d.setTax4(cbTax[3]->currentIndex());
    d.UpdateWare();
}

void TfmWares::btnRemoveWareClick()
{
    TPageAction action(this);
    Driver().setWareCode(edtWareCode->value());
    Driver().RemoveWare();
}

void TfmWares::btnGetWareBaseCashRegsClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Cleared before the call, so a failure leaves an empty memo and not the figures of the ware
    // asked for earlier.
    memOut->clear();
    d.setWareCode(edtWareCode->value());
    if (d.GetWareBaseCashRegs() != 0)
        return;
    memOut->appendPlainText(GetRes("Запрос денежных регистров по коду товара") + QStringLiteral(": ") +
                            QString::number(d.WareCode()));
    memOut->appendPlainText(QString());
    // Pairs each caption with its register; the values are read here, after the command has
    // succeeded. A further register needs just one more row.
    const struct {
        QString Caption;
        Currency Value;
    } lines[] = {
        {GetRes("Регистр продаж по данному товару в чеке"), d.RegSaleRec()},
        {GetRes("Регистр покупок по данному товару в чеке"), d.RegBuyRec()},
        {GetRes("Регистр возврата продаж по данному товару в чеке"), d.RegSaleReturnRec()},
        {GetRes("Регистр возврата покупок по данному товару в чеке"), d.RegBuyReturnRec()},
        {GetRes("Регистр продаж по данному товару за смену"), d.RegSaleSession()},
        {GetRes("Регистр покупок по данному товару за смену"), d.RegBuySession()},
        {GetRes("Регистр возврата продаж по данному товару за смену"), d.RegSaleReturnSession()},
        {GetRes("Регистр возврата покупок по данному товару за смену"), d.RegBuyReturnSession()},
    };
    for (const auto& line : lines)
        memOut->appendPlainText(line.Caption + QStringLiteral(": ") + rtl::FormatFixed(line.Value.ToDouble(), 2));
}

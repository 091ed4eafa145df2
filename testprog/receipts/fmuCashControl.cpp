/*
 * Feeds what a TCP or UDP sender delivers into a memo and a line counter. Both servers share one
 * handler, ServerData, which reads the bytes, decodes them by the code page box, shows them if
 * asked and adds their lines to FLineCount. The open and close buttons are enabled in turn, and
 * the protocol and port fields are read at the moment of opening. Saving writes the memo's
 * contents, so text received while the display is off does not reach the file.
 */
#include "testprog/receipts/fmuCashControl.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/service/fmuFullStatus.h"

#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfmCashControl::TfmCashControl(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("CashControl"));

    auto* form = new QFormLayout;
    rbTCP = vcl::NewRadio(this, "rbTCP", QStringLiteral("TCP"), {.Checked = true});
    rbUDP = vcl::NewRadio(this, "rbUDP", QStringLiteral("UDP"));
    vcl::AddRow(form, N_("Протокол:"), {rbTCP, rbUDP});
    edtPort = vcl::NewEdit(this, "edtPort", {.Text = QStringLiteral("4000")});
    vcl::AddRow(form, N_("Порт:"), edtPort);
    chbShowData = vcl::NewCheck(this, "chbShowData", N_("Отображать данные"), {.Checked = true});
    form->addRow(chbShowData);
    chbCP866 = vcl::NewCheck(this, "chbCP866", N_("Кодировка CP866"), {.Checked = true});
    form->addRow(chbCP866);

    Memo = vcl::NewMemo(this, "Memo");
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    Memo->setFont(font);
    // Received text only grows the memo by itself, never by undo steps.
    Memo->setUndoRedoEnabled(false);

    auto* count = new QHBoxLayout;
    count->addWidget(vcl::NewLabel(this, "lblLineCountCaption", N_("Количество пакетов: ")));
    lblLineCount = vcl::NewLabel(this, "lblLineCount", QStringLiteral("0"));
    count->addWidget(lblLineCount);
    count->addStretch();

    vcl::TButtonColumn buttons(this);
    btnOpenPort = buttons.Add("btnOpenPort", N_("Открыть порт"), &TfmCashControl::btnOpenPortClick);
    btnClosePort = buttons.Add("btnClosePort", N_("Закрыть порт"), &TfmCashControl::btnClosePortClick);
    btnClosePort->setEnabled(false);
    buttons.Add("btnClear", N_("Очистить"), &TfmCashControl::btnClearClick);
    buttons.Add("btnSaveData", N_("Сохранить"), &TfmCashControl::btnSaveDataClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(Memo, 1);
    left->addLayout(count);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());

    // Both servers exist from the start but neither is opened here; the radio buttons choose one
    // in btnOpenPortClick.
    FTCPServer = new TTCPServer(this);
    FUDPServer = new TUDPServer(this);
    FTCPServer->OnData = [this](TCustomWSocket* Sender, TSocket Socket) { ServerData(Sender, Socket); };
    FUDPServer->OnData = [this](TCustomWSocket* Sender, TSocket Socket) { ServerData(Sender, Socket); };
}

TfmCashControl::~TfmCashControl()
{
    // The servers go before the controls their events reach.
    delete FTCPServer;
    delete FUDPServer;
}

// The count starts anew with each opening, while the memo keeps its text. The buttons change over
// after Open returns, so an exception from it leaves the open button ready for another try.
void TfmCashControl::btnOpenPortClick()
{
    FLineCount = 0;
    if (rbTCP->isChecked()) {
        FTCPServer->Close();
        FTCPServer->setPort(edtPort->text());
        FTCPServer->Open();
    } else {
        FUDPServer->Close();
        FUDPServer->setPort(edtPort->text());
        FUDPServer->Open();
    }
    btnOpenPort->setEnabled(false);
    btnClosePort->setEnabled(true);
    btnClosePort->setFocus();
}

void TfmCashControl::btnClosePortClick()
{
    // Both are closed because the radio buttons may have been switched since the port was opened.
    FTCPServer->Close();
    FUDPServer->Close();
    btnClosePort->setEnabled(false);
    btnOpenPort->setEnabled(true);
    btnOpenPort->setFocus();
}

void TfmCashControl::btnClearClick()
{
    // FLineCount stays as it is: the count starts again at the next opening, not here.
    Memo->clear();
}

void TfmCashControl::btnSaveDataClick()
{
    vcl::FileDialogOptions options;
    options.Filter = GetRes("Текстовый файл (*.txt)") + QStringLiteral("|*.txt");
    options.DefaultExt = QStringLiteral("txt");
    options.FileName = QStringLiteral("CashControl");
    const std::optional<QString> path = vcl::Dialogs().SaveFile(options);
    if (!path)
        return;
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give one empty line, so it becomes an empty list instead.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    QString error;
    // The old file stays whole when the write fails.
    if (!vcl::WriteFileAtomic(*path, MemoLinesToAnsi(lines), &error))
        throw EInOutError((GetRes("Не удалось записать файл") + QStringLiteral(" \"%1\": %2").arg(*path, error))
                              .toStdString());
}

QString TfmCashControl::GetLineData(const QByteArray& Data) const
{
    return DecodeText(Data, chbCP866->isChecked());
}

QString TfmCashControl::DecodeText(const QByteArray& Data, bool CP866)
{
    return rtl::AnsiToQString(CP866 ? Str866To1251(Data) : Data);
}

// Counts the breaks and remembers where the text after the last one starts. For "a\r\nb" the pair
// at 1 and 2 is one break, so lines is 1 and lineStart 3; the size is 4, so the unfinished "b"
// makes it 2. For "a\n" lineStart equals the size and the result stays 1.
int TfmCashControl::CountLines(const QString& Text)
{
    int lines = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++lines;
        lineStart = i + 1;
    }
    return lineStart < Text.size() ? lines + 1 : lines;
}

void TfmCashControl::AppendText(const QString& Text)
{
    if (Text.isEmpty())
        return;
    QString lines = Text;
    // CR LF must go first: were CR replaced before it, each pair would become two line ends.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The memo's own line end stands for the text's last one.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    // "a\r\nb\r\n" gets here as "a\nb"; a lone line end gets here as an empty text and adds one
    // empty line.
    Memo->appendPlainText(lines);
}

void TfmCashControl::ServerData(TCustomWSocket* Sender, TSocket Socket)
{
    QByteArray data;
    if (Sender == FTCPServer) {
        data = FTCPServer->Read(Socket);
    } else {
        TSockAddrIn from;
        data = FUDPServer->Read(Socket, from);
    }
    const QString text = GetLineData(data);
    // The bytes are read before this test and counted after it, so hiding the text neither skips
    // the read nor stops the counter.
    if (chbShowData->isChecked())
        AppendText(text);
    FLineCount += CountLines(text);
    lblLineCount->setText(QString::number(FLineCount));
}

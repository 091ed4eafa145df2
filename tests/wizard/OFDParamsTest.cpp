// OFD templates and the OFD parameters page on the scripted driver.

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WizardFixture.h"
#include "tests/wizard/ScriptedTables.h"
#include "wizard/OFDTemplate.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuOFDParams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that can't be opened gives empty bytes instead of failing here, so the caller's
// comparison is what reports it.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. The assert leaves only this helper: a failed open
// marks the test as failed, but the calling test carries on.
void WriteAll(const QString& path, const QByteArray& data)
{
    // Makes the parent folders first, which lets a test write "sub/d.xml" into an empty temporary
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The values are positional, so they must follow the field order of TOFDTemplate: server, port,
// name, URL, INN, tax site, marking server and port, e-mail. The saved XML below shows the same
// order.
const TOFDTemplate Sample {"ofd.sample.ru", "7001", "ОФД Образец", "www.sample.ru", "7704358518",
                           "www.nalog.gov.ru", "km.sample.ru", "7002", "cash@sample.ru"};

// The message of what F raised; empty when it raised nothing.
template <class F>
QString Raised(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        // The bytes of what() are read as UTF-8 to keep the Russian text comparable. Exceptions of
        // another type are not caught and fail the test that called this.
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Googletest builds a new fixture for each test, so a test starts with an empty folder, and
// QTemporaryDir removes it afterwards.
class OFDTemplateTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
};

TEST_F(OFDTemplateTest, SavedTemplateReadsBackInItsFormat)
{
    SaveOFDTemplateFile(Path("a.xml"), Sample);
    EXPECT_EQ(LoadOFDTemplateFile(Path("a.xml")), Sample);
    // The round trip above would also pass if reader and writer shared a mistake, so the exact
    // text is pinned too: element order, two-space indents and the final line break.
    EXPECT_EQ(QString::fromUtf8(ReadAll(Path("a.xml"))),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<OFDParams>\n"
              "  <OFDServer>ofd.sample.ru</OFDServer>\n"
              "  <OFDPort>7001</OFDPort>\n"
              "  <OFDName>ОФД Образец</OFDName>\n"
              "  <OFDUrl>www.sample.ru</OFDUrl>\n"
              "  <INNOFD>7704358518</INNOFD>\n"
              "  <TaxOfficeURL>www.nalog.gov.ru</TaxOfficeURL>\n"
              "  <ServerKM>km.sample.ru</ServerKM>\n"
              "  <PortKM>7002</PortKM>\n"
              "  <SenderEmail>cash@sample.ru</SenderEmail>\n"
              "</OFDParams>\n");
    // Texts that need escaping come back as typed; a save replaces the file.
    TOFDTemplate odd = Sample;
    // Quotes, an ampersand and angle brackets would break the XML or be read as markup if written
    // raw.
    odd.OFDName = "\"Рога & копыта\" <ОФД>";
    SaveOFDTemplateFile(Path("a.xml"), odd);
    EXPECT_EQ(LoadOFDTemplateFile(Path("a.xml")), odd);
    // Two saves to one path leave one file, with no temporary or backup copy beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList {"a.xml"});
}

TEST_F(OFDTemplateTest, ChildrenByNameWhereverTheyStand)
{
    const auto parse = [](const char* xml) { return ParseOFDTemplate(QByteArray(xml), "t.xml"); };
    // PortKM stands before OFDServer and an unknown element comes first, so neither order nor
    // extra elements may matter. Elements that are absent leave their fields empty.
    const std::optional<TOFDTemplate> t =
        parse("<?xml version=\"1.0\"?><OFDParams><Other>x</Other><PortKM>5</PortKM>"
              "<OFDServer>s</OFDServer><Deep><OFDName>no</OFDName></Deep></OFDParams>");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->OFDServer, "s");
    EXPECT_EQ(t->PortKM, "5");
    EXPECT_EQ(t->OFDName, ""); // only the root's own children count
    EXPECT_EQ(t->SenderEmail, "");
    // Well-formed XML under another root gives an empty optional, not an exception. Callers have
    // to tell this apart from a malformed file, which raises.
    EXPECT_FALSE(parse("<Params><OFDServer>s</OFDServer></Params>"));
}

TEST_F(OFDTemplateTest, BadFilesAreRefusedWithTheReason)
{
    const struct {
        const char* Xml;
        const char* Message;
    } cases[] = {
        {"<OFDParams>\n<OFDServer>s</OFDPort>\n</OFDParams>", "(строка 2)"},
        {"<OFDParams>\n\n<OFDName>&unknown;</OFDName></OFDParams>", "(строка 3)"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE OFDParams [<!ENTITY big \"xxxxxxxx\">]>\n"
         "<OFDParams><OFDName>&big;</OFDName></OFDParams>",
         "объявление типа документа (DTD) не допускается (строка 2)"},
        {"", "(строка 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Xml);
        WriteAll(Path("bad.xml"), c.Xml);
        const QString message = Raised([&] { LoadOFDTemplateFile(Path("bad.xml")); });
        // Start and end are checked separately, which leaves the parser's own wording between them
        // free to differ.
        EXPECT_TRUE(message.startsWith("Шаблон \"" + Path("bad.xml") + "\" не загружен: ")) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.Message))) << message.toStdString();
    }
    QByteArray big = FormatOFDTemplate(Sample);
    // The padding goes in before the closing tag, so the XML stays well-formed and size is the
    // only ground for refusal. The spaces alone equal the limit, so the template's own text pushes
    // the file over it.
    big.insert(big.indexOf("</OFDParams>"), QByteArray(MaxOFDTemplateSize, ' '));
    WriteAll(Path("big.xml"), big);
    EXPECT_TRUE(Raised([&] { LoadOFDTemplateFile(Path("big.xml")); }).endsWith("файл больше 64 КБ"));
    EXPECT_TRUE(Raised([&] { LoadOFDTemplateFile(Path("none.xml")); }).contains("не загружен"));
}

TEST_F(OFDTemplateTest, ListingTakesTheFolderItself)
{
    WriteAll(Path("b.xml"), "x");
    WriteAll(Path("a.XML"), "x");
    WriteAll(Path("c.txt"), "x");
    WriteAll(Path("sub/d.xml"), "x");
    // A folder whose name matches the mask must not be listed as a template.
    QDir().mkpath(Path("e.xml"));
    // "a.XML" matches "*.xml", so the mask ignores case. The file in "sub" is left out, and the
    // result is sorted although b.xml was written first.
    EXPECT_EQ(ListTemplateFiles(Dir.path(), "*.xml"), (QStringList {Path("a.XML"), Path("b.xml")}));
    // Masks are separated by semicolons; the three matches are a.XML, b.xml and c.txt.
    EXPECT_EQ(ListTemplateFiles(Dir.path(), "*.txt;*.xml").size(), 3);
    EXPECT_TRUE(ListTemplateFiles(Path("missing"), "*.xml").isEmpty());
}

// Runs the page against tables held in memory. SetUp fills the register's values, Show() opens the
// page on a record with chosen settings, and a test then edits controls and presses Next or a
// button. The record lives on between Show() calls within one test, so what Next stored affects a
// later showing.
class OFDParamsTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // Points the user data folder at a temporary one, so templates of the person running the
        // tests don't appear in the list.
        FData.emplace("XDG_DATA_HOME", FDataDir.path().toLocal8Bit().constData());
        // The arguments are table, field and value; the recorder later names this one "19.1".
        // Ports are set as numbers and the other settings as strings.
        Tables.Set(19, 1, std::string("ofd.example.ru"));
        Tables.Set(19, 2, 7777);
        Tables.Set(19, 5, std::string("km.example.ru"));
        Tables.Set(19, 6, 7790);
        Tables.Set(18, 10, std::string("ОФД-Симулятор"));
        Tables.Set(18, 11, std::string("www.ofd.example.ru"));
        Tables.Set(18, 12, std::string("7704358518"));
        Tables.Set(18, 15, std::string("kassa@example.ru"));
        // What the user page after it shows.
        Tables.Set(18, 7, std::string("ООО Ромашка"));
        Tables.Set(18, 8, std::string("Иванов"));
        Tables.Set(18, 9, std::string("Москва"));
        Tables.Install(Script());
    }
    void TearDown() override
    {
        // The base is torn down while the data folder override is still in place; only then is the
        // override dropped.
        WizardFixture::TearDown();
        FData.reset();
    }
    // Shows the page on a record with these settings.
    TfmOFDParams& Show(bool OFDEnabled = true, int FFD = 4)
    {
        // A test may call Show() several times, but the wizard is started just once.
        if (!FStarted) {
            Start();
            FStarted = true;
        }
        // The settings go into the record before the page is shown, because showing decides from
        // them what to read and which edits to enable.
        TRegParams& r = Controller()->RegParams;
        r.OFDEnabled = OFDEnabled;
        r.FFD = FFD;
        auto* page = static_cast<TfmOFDParams*>(Window().Pages()->PageByClass(PageClass::TfmOFDParams));
        Controller()->CurrentPage = page;
        // Drops earlier driver calls, so a test sees only those made by this showing.
        Recorder().Clear();
        // Shown again as after leaving it: the shell skips the page on screen.
        if (Shown() == page)
            vcl::Guard([&] { page->FormShow(); });
        else
            vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
        return *page;
    }
    QString Folder() const { return TfmOFDParams::TemplatesFolder(); }
    QStringList Entries()
    {
        QStringList items;
        auto* cb = Control<QComboBox>("cbTemplate");
        // Pairs each text with its item data: 1000 marks the prompt entry, and templates are
        // numbered from 0.
        for (int i = 0; i < cb->count(); ++i)
            items << cb->itemText(i) + "=" + cb->itemData(i).toString();
        return items;
    }
    ScriptedTables Tables;

private:
    QTemporaryDir FDataDir;
    std::optional<ScopedEnv> FData;
    bool FStarted = false;
};

TEST_F(OFDParamsTest, ShowReadsTheRegisterWhereTheRecordIsEmpty)
{
    Show();
    EXPECT_EQ(Caption(), "Настройки ОФД");
    // The order is pinned, including the single Disconnect after the last read.
    EXPECT_EQ(TableCalls(Recorder()), (Lines {"read 19.1", "read 19.2", "read 18.10", "read 18.11", "read 18.12",
                                              "read 19.5", "read 19.6", "read 18.15", "call Disconnect -> 0"}));
    EXPECT_EQ(Text("edtOFDServer"), "ofd.example.ru");
    EXPECT_EQ(Text("edtOFDPort"), "7777");
    // No read stands behind this value: the page supplies the tax site itself when the record has
    // none.
    EXPECT_EQ(Text("edtTaxOfficeURL"), "www.nalog.gov.ru");
    EXPECT_EQ(Text("edtPortKM"), "7790");
    EXPECT_TRUE(Enabled("edtServerKM") && Enabled("lblPortKM") && Enabled("edtOFDPort"));
    EXPECT_EQ(Entries(), QStringList {"--Выбрать шаблон--=1000"});
    EXPECT_TRUE(QFileInfo(Folder()).isDir()); // made for the first run
    EXPECT_TRUE(Errors().isEmpty());

    // The record's values win and the register is not asked for them.
    TRegParams& r = Controller()->RegParams;
    // Each field differs from the register's, except the INN, so the texts checked below show
    // which source was used.
    r.OFDServer = "my.ofd";
    r.OFDPort = 21;
    r.OFDName = "Мой ОФД";
    r.OFDUrl = "my.url";
    r.OFDINN = "7704358518";
    r.TaxOfficeURL = "tax.url";
    r.ServerKM = "my.km";
    r.PortKM = 22;
    r.SenderEmail = "a@b";
    Show();
    EXPECT_EQ(TableCalls(Recorder()), (Lines {"call Disconnect -> 0"}));
    EXPECT_EQ(Text("edtOFDServer"), "my.ofd");
    EXPECT_EQ(Text("edtTaxOfficeURL"), "tax.url");
    // The marking-code edits keep what they showed (what Next stored).
    EXPECT_EQ(Text("edtServerKM"), "km.example.ru");
    EXPECT_EQ(Text("edtPortKM"), "7790");
}

TEST_F(OFDParamsTest, NoOFDTableAndFFD105)
{
    Show(false, 2);
    // Nothing is read from table 19, neither server and port nor the marking-code fields; the
    // table 18 reads remain.
    EXPECT_EQ(TableCalls(Recorder()),
              (Lines {"read 18.10", "read 18.11", "read 18.12", "read 18.15", "call Disconnect -> 0"}));
    EXPECT_FALSE(Enabled("edtOFDServer") || Enabled("edtOFDPort"));
    EXPECT_FALSE(Enabled("edtServerKM") || Enabled("edtPortKM") || Enabled("lblServerKM") || Enabled("lblPortKM"));
    Next();
    // Server and port are empty here, yet Next accepts them because their edits are disabled. The
    // next test shows the same gaps refused when the edits are enabled.
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("|").toStdString();
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmUserParams);
    EXPECT_EQ(Controller()->RegParams.OFDPort, 0);
    EXPECT_EQ(Controller()->RegParams.OFDName, "ОФД-Симулятор");
}

TEST_F(OFDParamsTest, NextRefusesMissingOrWrongValues)
{
    // One wrong value per case. The INN has three: letters get their own message, while 7704358519
    // has a wrong check digit (the sum 184 gives 8, not 9) and 123 has a wrong length.
    const struct {
        const char* Edit;
        const char* Text;
        const char* Error;
    } cases[] = {
        {"edtOFDServer", "", "Введите значение \"Сервер ОФД\"!"},
        {"edtOFDPort", "", "Введите значение \"Порт сервера ОФД\"!"},
        {"edtOFDUrl", "", "Введите значение \"URL ОФД\"!"},
        {"edtServerKM", "", "Введите значение \"Сервер KM\"!"},
        {"edtPortKM", "", "Введите значение \"Порт сервера KM\"!"},
        {"edtSenderEmail", "", "Введите значение \"E-mail отправителя\"!"},
        {"edtSenderEmail", "@mail", "Введен некорректный E-mail отправителя"},
        {"edtSenderEmail", "mail@", "Введен некорректный E-mail отправителя"},
        {"edtINNOFD", "77043585AB", "Ошибка в ИНН ОФД"},
        {"edtINNOFD", "7704358519", "ИНН ОФД не валидный!"},
        {"edtINNOFD", "123", "ИНН ОФД не валидный!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        // Nothing was stored in the previous round, so showing again refills the edits from the
        // register and leaves just this case's value wrong.
        Show();
        SetText(c.Edit, c.Text);
        // The edit still holds a name, so a Next that stored anything before refusing would show
        // up in this emptied field.
        Controller()->RegParams.OFDName.clear();
        Next();
        // An assert, because back() on an empty list is undefined.
        ASSERT_EQ(Errors().size(), 1);
        EXPECT_EQ(Errors().back().toStdString(), c.Error);
        EXPECT_EQ(Shown()->PageClass(), PageClass::TfmOFDParams);
        EXPECT_EQ(Controller()->RegParams.OFDName, ""); // nothing stored
        // Errors() gives read-only access, hence the cast. Without clearing, the second case would
        // count two errors.
        const_cast<QStringList&>(Errors()).clear();
    }
}

TEST_F(OFDParamsTest, AnotherTaxSiteIsAskedFor)
{
    Show();
    SetText("edtTaxOfficeURL", "www.tax.example");
    // The answer has to be queued before Next, which asks the question while it runs.
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Next();
    EXPECT_EQ(Errors(), QStringList {"Исправьте URL налогового органа"});
    EXPECT_EQ(Dialogs().Transcript,
              QStringList {"question: URL налогового органа отличается от \r\n\"www.nalog.gov.ru\"\r\nПродолжить? -> Cancel"});
    EXPECT_EQ(Dialogs().Captions.back(), "Внимание!");
    // Cancel is the default button, so pressing Enter doesn't accept an unusual address.
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
    Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
    Next();
    // Still the one error from the cancelled attempt; confirming added none.
    EXPECT_EQ(Errors().size(), 1);
    const TRegParams& r = Controller()->RegParams;
    EXPECT_EQ(r.TaxOfficeURL, "www.tax.example");
    EXPECT_EQ(r.OFDServer, "ofd.example.ru");
    EXPECT_EQ(r.OFDPort, 7777);
    EXPECT_EQ(r.PortKM, 7790);
    EXPECT_EQ(r.SenderEmail, "kassa@example.ru");
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmUserParams);
}

TEST_F(OFDParamsTest, TheOFDLinkRoadWritesServerAndPort)
{
    Controller()->IsOFDSettingMode = true;
    Show();
    SetText("edtOFDServer", "new.ofd.ru");
    SetText("edtOFDPort", "7010");
    // Removes the reads made by Show(), so the writes come first in the list.
    Recorder().Clear();
    Next();
    EXPECT_TRUE(Errors().isEmpty());
    const Lines calls = TableCalls(Recorder());
    // Guards the slice below. Only the first three calls are pinned, since more may follow them.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 3),
              (Lines {"write 19.1=new.ofd.ru", "write 19.2=7010", "call Disconnect -> 0"}));
    EXPECT_EQ(Tables.Str(19, 1), "new.ofd.ru");
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmSelectNetType);

    // A failed write keeps the page with the driver's error.
    Show();
    // Makes the write return error 93 instead of succeeding.
    Script().Results("WriteTable", {93});
    Next();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().back().startsWith("Ошибка 93")) << Errors().back().toStdString();
    EXPECT_EQ(Shown()->PageClass(), PageClass::TfmOFDParams);
}

TEST_F(OFDParamsTest, TemplatesListedPreferredFirstAndLoaded)
{
    ScopedEnv preferred("KELVO_PREFERREDTEMPLATENAME", "Лучший");
    TOFDTemplate best = Sample;
    best.OFDName = "Лучший ОФД";
    TOFDTemplate broken = Sample;
    broken.PortKM.clear();
    // The page makes this folder only when shown, and the templates must be saved before that to
    // be listed.
    QDir().mkpath(Folder());
    SaveOFDTemplateFile(Folder() + "/Альфа.xml", Sample);
    SaveOFDTemplateFile(Folder() + "/Бета.xml", broken);
    SaveOFDTemplateFile(Folder() + "/Лучший.xml", best);
    Show();
    // The preferred name moves to the front and the rest stay sorted. Numbers are given after that
    // move, so combo index 1 carries data 0.
    EXPECT_EQ(Entries(), (QStringList {"--Выбрать шаблон--=1000", "Лучший=0", "Альфа=1", "Бета=2"}));
    EXPECT_TRUE(Recorder().Records().size() > 0);

    auto* cb = Control<QComboBox>("cbTemplate");
    cb->setCurrentIndex(1);
    EXPECT_EQ(Text("edtOFDName"), "Лучший ОФД");
    cb->setCurrentIndex(3);
    EXPECT_EQ(Text("edtOFDName"), "ОФД Образец");
    // An empty field in the template clears the edit; the previous template's 7002 must not
    // remain.
    EXPECT_EQ(Text("edtPortKM"), ""); // the template has none
    // Choosing the prompt entry brings back the register's values.
    cb->setCurrentIndex(0);
    EXPECT_EQ(Text("edtOFDName"), "ОФД-Симулятор");
    EXPECT_EQ(Text("edtOFDServer"), "ofd.example.ru");
    EXPECT_EQ(Text("edtPortKM"), "7790");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(OFDParamsTest, OpenAndSaveThroughTheDialogs)
{
    Show();
    SetText("edtOFDName", "Сохраненный");
    const QString saved = Folder() + "/Новый.xml";
    Dialogs().AnswerFile(saved);
    // No Next has run, so the name found in the file came from the edit and not from the record.
    Click("btnSaveFile");
    EXPECT_EQ(Dialogs().LastFileOptions.InitialDir, Folder() + "/");
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "xml");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "*.xml|*.xml|*.*|*.*");
    EXPECT_EQ(LoadOFDTemplateFile(saved)->OFDName, "Сохраненный");

    Show(); // the saved template is listed next time
    EXPECT_EQ(Entries(), (QStringList {"--Выбрать шаблон--=1000", "Новый=0"}));

    // Another root changes nothing; a broken file shows the parser's line.
    WriteAll(Folder() + "/other.txt", "<Other><OFDName>x</OFDName></Other>");
    Dialogs().AnswerFile(Folder() + "/other.txt");
    Click("btnOpenFile");
    EXPECT_EQ(Text("edtOFDName"), "ОФД-Симулятор");
    // The lone "<" on the third line breaks the file after a complete OFDName.
    WriteAll(Folder() + "/broken.txt", "<OFDParams>\n<OFDName>x</OFDName>\n<");
    Dialogs().AnswerFile(Folder() + "/broken.txt");
    Click("btnOpenFile");
    // One error in total: the file with another root raised none.
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().back().endsWith("(строка 3)")) << Errors().back().toStdString();
    // The name "x" was readable before the break, yet no edit changed: a file is applied only once
    // it has parsed as a whole.
    EXPECT_EQ(Text("edtOFDName"), "ОФД-Симулятор");
    Dialogs().AnswerFile(saved);
    Click("btnOpenFile");
    EXPECT_EQ(Text("edtOFDName"), "Сохраненный");
}

} // namespace

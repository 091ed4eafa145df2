/*
 * Keeps the interface language in an ini file, looks texts up in the gettext catalogue and
 * translates the widgets of a form in place. BindProgramCatalogue must set the catalogue's folder
 * before lookups can find it; UseLanguage then selects the language, and TranslateComponent walks
 * the object tree and sends its texts through TranslateText. The source text itself is the lookup
 * id, so a text without a translation stays as it is.
 */
#include "testprog/frame/LangUtils.h"

#include "foundation/ResString.h"
#include "platform/vcl/IniFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

// glibc's counter of catalogue changes: raising it drops the cached lookups.
extern "C" int _nl_msg_cat_cntr;

namespace {

const QString LocaleSection = QStringLiteral("Locale");
const QString LangKey = QStringLiteral("Lang");
const QString Russian = QStringLiteral("RU");
const QString English = QStringLiteral("EN");

// Empty means not read yet; GetLanguage fills it with RU or EN.
QString gLanguage;

// The translator of the foundation's resource texts.
std::string TranslateResString(const char* id)
{
    return dgettext(CatalogueDomain, id);
}

QString MakeFolder(const QString& path)
{
    // Makes one level only, so the parent must exist. The path is returned even when mkdir fails,
    // as it does for a folder already there.
    QDir().mkdir(path);
    return path;
}

} // namespace

QString GetUserVexoltPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    QDir().mkpath(base);
    const QString vexolt = MakeFolder(QDir(base).filePath(QStringLiteral("VEXOLT")));
    return MakeFolder(vexolt + QStringLiteral("/Kelvo"));
}

QString GetLanguageParamsFileName()
{
    return GetUserVexoltPath() + QStringLiteral("/locale.ini");
}

QString GetLanguage()
{
    if (!gLanguage.isEmpty())
        return gLanguage;
    QString language = Russian;
    const QString fileName = GetLanguageParamsFileName();
    if (QFileInfo::exists(fileName)) {
        language = vcl::TIniFile(fileName).ReadString(LocaleSection, LangKey, Russian);
        // The comparison is exact: "ru" or "DE" in the file counts as RU.
        if (language != Russian && language != English)
            language = Russian;
    }
    gLanguage = language;
    return gLanguage;
}

void SetLanguage(const QString& Value)
{
    // The cache is left alone: a language already read stays in use until ClearLanguageCache is
    // called or the program starts again.
    vcl::TIniFile(GetLanguageParamsFileName()).WriteString(LocaleSection, LangKey, Value);
}

void ClearLanguageCache()
{
    gLanguage.clear();
}

void BindTextDomain(const char* Domain, const QString& Folder)
{
    // The absolute path keeps the catalogue reachable when the working folder changes later.
    bindtextdomain(Domain, QFile::encodeName(QDir(Folder).absolutePath()).constData());
    // TranslateText decodes the translations as UTF-8, so they must come in it whatever the
    // locale's own character set.
    bind_textdomain_codeset(Domain, "UTF-8");
    textdomain(Domain);
    SetResTranslator(&TranslateResString);
}

QString BindProgramCatalogue()
{
    // A locale folder in the working folder wins over the one beside the program.
    QString folder = QStringLiteral("./locale");
    if (!QFileInfo(folder).isDir())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/locale");
    folder = QDir(folder).absolutePath();
    BindTextDomain(CatalogueDomain, folder);
    return folder;
}

void UseLanguage(const QString& Language)
{
    SetResTranslator(&TranslateResString);
    // "RU" becomes "ru", the lower-case form in which gettext looks for a language's folder.
    const QByteArray code = Language.toLower().toLatin1();
    // A null name only asks for the current locale. The answer is evaluated at once, since a later
    // setlocale may overwrite the string.
    const char* current = setlocale(LC_MESSAGES, nullptr);
    const bool neutral = !current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0;
    // Every page asks for the language in use when it is made: keep glibc's
    // cached translations then.
    if (const char* language = std::getenv("LANGUAGE"); !neutral && language && code == language)
        return;
    setenv("LANGUAGE", code.constData(), 1);
    // glibc ignores LANGUAGE while the messages' locale is C; the neutral
    // UTF-8 locale changes nothing else and is there on every glibc.
    if (neutral) {
        // Two spellings of the same locale; the first one the system accepts ends the loop.
        for (const char* name : {"C.UTF-8", "C.utf8"})
            if (setlocale(LC_MESSAGES, name))
                break;
    }
    // Without this, texts looked up before would keep coming back in the earlier language.
    ++_nl_msg_cat_cntr;
}

QString TranslateText(const QString& Text)
{
    if (Text.isEmpty()) // the empty id is the catalogue's header
        return Text;
    const QByteArray id = Text.toUtf8();
    // With no translation dgettext returns the very pointer it was given. So id must stay alive
    // for the comparison, and equal pointers mean the text can go back undecoded.
    const char* translated = dgettext(CatalogueDomain, id.constData());
    if (translated == id.constData())
        return Text;
    return QString::fromUtf8(translated);
}

QString GetRes(const char* Text)
{
    return TranslateText(QString::fromUtf8(Text));
}

namespace {

template <class Get, class Set>
void TranslateProperty(Get get, Set set)
{
    const QString text = get();
    const QString translated = TranslateText(text);
    // The setter runs only on a real change, so untranslated texts cause no change signals.
    if (translated != text)
        set(translated);
}

void TranslateWidget(QWidget* w)
{
    TranslateProperty([&] { return w->windowTitle(); }, [&](const QString& t) { w->setWindowTitle(t); });
    TranslateProperty([&] { return w->toolTip(); }, [&](const QString& t) { w->setToolTip(t); });
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        TranslateProperty([&] { return b->text(); }, [&](const QString& t) { b->setText(t); });
    if (auto* l = qobject_cast<QLabel*>(w))
        TranslateProperty([&] { return l->text(); }, [&](const QString& t) { l->setText(t); });
    if (auto* g = qobject_cast<QGroupBox*>(w))
        TranslateProperty([&] { return g->title(); }, [&](const QString& t) { g->setTitle(t); });
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        TranslateProperty([&] { return e->text(); }, [&](const QString& t) { e->setText(t); });
        TranslateProperty([&] { return e->placeholderText(); }, [&](const QString& t) { e->setPlaceholderText(t); });
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        const QString text = m->toPlainText();
        // Each line is an id of its own: "A\nB" looks up "A" and "B", and a line without a
        // translation stays beside the translated ones.
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = TranslateText(line);
        // setPlainText resets the cursor and the undo history, so an unchanged memo is not set
        // again.
        if (const QString translated = lines.join(QLatin1Char('\n')); translated != text)
            m->setPlainText(translated);
        TranslateProperty([&] { return m->placeholderText(); }, [&](const QString& t) { m->setPlaceholderText(t); });
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            TranslateProperty([&] { return c->itemText(i); }, [&](const QString& t) { c->setItemText(i, t); });
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            TranslateProperty([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
        }
    }
    // The captions of a QTabWidget are reached here too, since its tab bar is a child widget.
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            TranslateProperty([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
            TranslateProperty([&] { return tabs->tabToolTip(i); }, [&](const QString& t) { tabs->setTabToolTip(i, t); });
        }
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int i = 0; header && i < header->columnCount(); ++i)
            TranslateProperty([&] { return header->text(i); }, [&](const QString& t) { header->setText(i, t); });
    }
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
        // A column without a header item of its own gives null and is skipped.
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem* item = table->horizontalHeaderItem(i))
                TranslateProperty([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
        for (int i = 0; i < table->rowCount(); ++i)
            if (QTableWidgetItem* item = table->verticalHeaderItem(i))
                TranslateProperty([&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
    }
}

void TranslateTree(QObject* object, bool root)
{
    if (auto* w = qobject_cast<QWidget*>(object)) {
        // A child window, such as a dialog owned by the form, is left out with everything below
        // it. A menu also counts as a window in Qt but belongs to its form, so it is let through.
        if (!root && w->isWindow() && !qobject_cast<QMenu*>(w))
            return;
        TranslateWidget(w);
    } else if (auto* a = qobject_cast<QAction*>(object)) {
        // A menu's title is the text of its own action.
        TranslateProperty([&] { return a->text(); }, [&](const QString& t) { a->setText(t); });
    }
    // The walk follows all QObject children, not just widgets, which is how actions are reached.
    for (QObject* child : object->children())
        TranslateTree(child, false);
}

} // namespace

// The texts on show serve as lookup ids, so once replaced they are no longer the ids for another
// language. The component counts as root, which lets a top-level form past the test that stops at
// child windows.
void TranslateComponent(QObject* Component)
{
    TranslateTree(Component, true);
}

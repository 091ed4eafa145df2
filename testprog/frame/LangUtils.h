#pragma once
// The program's language: Russian texts are the message ids, English comes
// from the message catalogue "TornikTst". The choice lives in locale.ini in
// the user's folder, is read once per run and takes effect at the next start.
//
// Texts are marked for the catalogue build (po/CMakeLists.txt) with two
// keywords:
//   GetRes("Текст")  a text shown at run time, translated on the spot;
//   N_("Текст")      a design text (caption, hint, list item, tab, menu),
//                    set as written and translated by TranslateComponent
//                    when the form is created.

#include <QString>

class QObject;

inline constexpr const char* CatalogueDomain = "TornikTst";

// The user's configuration folder, then VEXOLT/Kelvo; each folder is created
// when missing (a failure shows later, when the language file is written).
// No trailing delimiter.
QString GetUserVexoltPath();
// GetUserVexoltPath() + "/locale.ini".
QString GetLanguageParamsFileName();

// "RU" or "EN": the value of [Locale] Lang in the language file, exactly;
// anything else, or no file, gives "RU". Read once and kept for the run.
QString GetLanguage();
// Writes [Locale] Lang = Value, creating the file when missing; the language
// of the running program does not change. Raises EIniFileException when the
// file cannot be written.
void SetLanguage(const QString& Value);
// Forgets the kept language, so the next GetLanguage reads the file again.
void ClearLanguageCache();

// Binds the domain to the catalogue folder (locale/<lang>/LC_MESSAGES/<domain>.mo)
// and makes it the default domain.
void BindTextDomain(const char* Domain, const QString& Folder);
// The program's catalogue: "./locale" when that folder exists, otherwise the
// "locale" folder beside the program. Returns the folder bound.
QString BindProgramCatalogue();
// Switches the catalogue to Language ("RU", "EN"). Works under the plain C
// locale too, where glibc would otherwise ignore the choice. Asking for the
// language already in use changes nothing (glibc keeps its cached lookups).
void UseLanguage(const QString& Language);

// A text translated through the current catalogue; the text itself when the
// catalogue has no translation.
QString GetRes(const char* Text);
QString TranslateText(const QString& Text);

// Marks a design text for extraction; returns it as written.
inline QString N_(const char* Text)
{
    return QString::fromUtf8(Text);
}

// Translates every text of a form or widget and of everything inside it:
// captions, hints, placeholders, edit texts, list items, tab texts, column
// headers, menus and actions. Child windows translate themselves.
void TranslateComponent(QObject* Component);

#pragma once
// A form's control values in the registry store: one value per control,
// named by the form's name and the object names down the parent chain
// ("fmMain.pnlMain.chbLog"). Structural widgets and Qt's helper widgets add
// no name (see Structural.h); a widget whose Tag is 1000 or that is marked
// never stored is skipped with everything inside it; so is a masked edit
// (a password is never written or read, whatever the field's name).
//
//   control                      stored as
//   QLineEdit (not read-only)    string, first 4096 characters
//   QPlainTextEdit/QTextEdit     string, first 4096 characters, lines joined by CR LF
//     (not read-only)
//   QSpinBox                     32-bit integer
//   QComboBox                    32-bit integer, item index (-1: nothing selected)
//   QCheckBox, QRadioButton      32-bit integer, 0 or 1
//   QDateTimeEdit (and its       8-byte binary: the day count as a double
//     date and time editors)
//
// Loading restores through the ordinary setters, so a changed value emits
// textChanged, valueChanged, toggled or dateTimeChanged as if the user had
// changed it; a value missing from the store leaves its control alone; a
// value of the wrong type raises ERegistryException and stops the load.

#include "platform/vcl/Registry.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;

void SaveControlParams(const QString& Prefix, QWidget* Control, vcl::TRegistry& Registry);
void LoadControlParams(const QString& Prefix, QWidget* Control, vcl::TRegistry& Registry);

namespace vcl {

// The settings walk skips controls with this Tag and everything inside them.
inline constexpr int kSkipSettingsTag = 1000;
// The longest text an edit or memo keeps in the store.
inline constexpr int kMaxStoredText = 4096;

// "Never stored" is an option of the control itself: the settings walk
// neither writes nor reads it, nor anything inside it, whatever its name.
void SetNeverStored(QWidget* Control, bool Value = true);
// Marked never stored, or a masked edit.
bool IsNeverStored(const QWidget* Control);

// "Secret": a masked edit that is never stored.
void SetSecret(QLineEdit* Edit);

// The controls SaveControlParams writes, with their value names, in the
// order it writes them.
struct TStoredControl {
    QString Name;
    QWidget* Control;
};
QList<TStoredControl> StoredControls(const QString& Prefix, QWidget* Control);

} // namespace vcl

#pragma once
// The widgets a window is made of, as a plain Qt program would write them:
// each widget by the standard Qt class it is (a page class counts as
// QWidget), its parent, texts, items, layout and whether it was hidden.
// Qt's own parts of a control (a spin box's edit, a tab widget's bar, a
// list's scroll bars, a splitter's handles) are not counted: building the
// control builds them.
//
// The census of the real window is written to a file; the baseline process
// reads it and builds the bare window from it, so the two hold the same
// widgets of the same kinds.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace bench {

struct TWidgetNode {
    // The standard Qt class, e.g. "QComboBox".
    QString Kind;
    // Index of the parent node; -1 for the window itself.
    int Parent = -1;
    // The class of the widget's layout, empty when it has none.
    QString Layout;
    // Caption, tab text or edit text, as the control shows it.
    QString Text;
    // List, combo and menu items.
    QStringList Items;
    // Explicitly hidden (a tab sheet counts as shown: its tab widget hides it).
    bool Hidden = false;
    // A sheet of the parent tab widget.
    bool Tab = false;
};

using TWidgetCensus = QList<TWidgetNode>;

TWidgetCensus TakeCensus(QWidget* Window);
// Number of widgets of each kind.
QMap<QString, int> CountKinds(const TWidgetCensus& Census);

void WriteCensus(const TWidgetCensus& Census, const QString& FileName);
TWidgetCensus ReadCensus(const QString& FileName);

// A top-level window with a widget for every node, nested, laid out and
// hidden as the census says. Raises std::runtime_error for a kind it cannot
// make, so a page with a new kind of control cannot make the baseline lie.
QWidget* BuildBareWindow(const TWidgetCensus& Census);

} // namespace bench

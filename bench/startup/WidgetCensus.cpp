/*
 * Turns a live widget tree into a flat list of nodes, stores that list as JSON, and builds a plain
 * window from it again. The walk appends a widget before it descends to the children, so a
 * parent's index is smaller than its child's, and rebuilding needs just one forward pass. Those
 * indices are positions in the list, so the order of nodes must survive writing and reading. The
 * kind strings tie the two halves together: what the walk records must have an entry in the maker
 * table, or the build throws.
 */
#include "bench/startup/WidgetCensus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <stdexcept>

namespace bench {

namespace {

// The first standard Qt class up the widget's class chain.
QString StandardKind(const QWidget* w)
{
    // Walks from the most derived class upwards, so a page class derived from QGroupBox gives
    // "QGroupBox", not "QWidget". Names containing "::" are passed over even when they begin with
    // Q.
    for (const QMetaObject* meta = w->metaObject(); meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        if (name.startsWith(QLatin1Char('Q')) && !name.contains(QLatin1String("::")))
            return name;
    }
    return QStringLiteral("QWidget");
}

// Controls whose child widgets are Qt's own parts.
bool IsLeafControl(const QWidget* w)
{
    // A true result makes Take record the widget without descending into it. QScrollArea is the
    // one scroll area let through, because its contents are the page's own widgets and not the
    // control's machinery.
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w))
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// One of Qt's helper widgets: not counted, but what it holds may be ours
// (the tab widget's stack holds the sheets).
bool IsQtPart(const QWidget* w)
{
    // A QTabBar matches both here and in IsLeafControl, so it yields no node and its children are
    // not visited either.
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QTabBar*>(w)
        || w->inherits("QSplitterHandle");
}

// The first matching cast decides; a kind that is not listed gives an empty string. For a tab
// sheet, Take replaces this result with the tab's caption.
QString TextOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* m = qobject_cast<const QMenu*>(w))
        return m->title();
    return {};
}

QStringList ItemsOf(const QWidget* w)
{
    // A separator is stored as "-", the same mark the QMenu maker turns back into a separator. An
    // action that opens a submenu is kept by its text alone, since Take does not descend into
    // menus.
    QStringList items;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
    if (auto* l = qobject_cast<const QListWidget*>(w))
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text();
    if (auto* m = qobject_cast<const QMenu*>(w))
        for (const QAction* a : m->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

// The tab widget a sheet belongs to, when w is one.
QTabWidget* SheetOwner(const QWidget* w)
{
    // A sheet's parent is the tab widget's internal stack, so the tab widget is two levels up. A
    // page of a free-standing QStackedWidget gives nullptr, because the stack's parent is no
    // QTabWidget.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

bool IsMenuOfBar(const QWidget* w, const QWidget* parent)
{
    // Being a child of the bar is not enough: the menu's action must be among the bar's actions
    // too.
    auto* menu = qobject_cast<const QMenu*>(w);
    auto* bar = qobject_cast<const QMenuBar*>(parent);
    return menu && bar && bar->actions().contains(menu->menuAction());
}

void Take(QWidget* w, int parent, TWidgetCensus& census)
{
    // An uncounted Qt part passes its own parent's index on to its children. With a tab widget at
    // index 4, the stack adds no node and the sheets get Parent 4, so the tree stays connected.
    int self = parent;
    if (!IsQtPart(w)) {
        TWidgetNode node;
        node.Kind = StandardKind(w);
        node.Parent = parent;
        // Tab widgets and splitters arrange their children themselves, and Place fills them
        // through addTab and addWidget, so no layout is recorded for them.
        if (w->layout() && !qobject_cast<QTabWidget*>(w) && !qobject_cast<QSplitter*>(w))
            node.Layout = QString::fromLatin1(w->layout()->metaObject()->className());
        node.Text = TextOf(w);
        node.Items = ItemsOf(w);
        // Hidden stays false for a sheet: the tab widget hides those that are not current, which
        // says nothing about the page's own choice.
        if (QTabWidget* tabs = SheetOwner(w)) {
            node.Tab = true;
            node.Text = tabs->tabText(tabs->indexOf(w));
        } else {
            // Child widgets also count as hidden before their window is first shown. The attribute
            // tells an explicit call from that initial state, so a census of an unshown window
            // does not mark everything hidden.
            node.Hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        }
        census.append(node);
        // The index is valid only after the append; the children store it as their Parent.
        self = int(census.size()) - 1;
    }
    if (IsLeafControl(w) || qobject_cast<QMenu*>(w))
        return;
    // children() also returns layouts, actions and other plain objects, which the cast filters
    // out.
    for (QObject* child : w->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        if (!cw)
            continue;
        // Of the windows inside, only the menus of the menu bar are the
        // window's (the bar's extension menu is Qt's).
        if (cw->isWindow() && !IsMenuOfBar(cw, w))
            continue;
        Take(cw, self, census);
    }
}

// Makes the widget of a node as a child of parent (nullptr for the window).
using TMaker = std::function<QWidget*(const TWidgetNode&, QWidget*)>;

// The node is unused, but the parameter keeps the signature equal to TMaker so that the template
// fits the table.
template <class T>
QWidget* Make(const TWidgetNode&, QWidget* parent)
{
    return new T(parent);
}

template <class T>
QWidget* MakeWithText(const TWidgetNode& node, QWidget* parent)
{
    auto* w = new T(parent);
    w->setText(node.Text);
    return w;
}

// Built once, on the first call, and shared afterwards. To support a new kind, add an entry under
// the exact name StandardKind returns, and extend TextOf or ItemsOf if its contents matter.
const std::map<QString, TMaker>& Makers()
{
    static const std::map<QString, TMaker> makers = {
        {QStringLiteral("QWidget"), Make<QWidget>},
        {QStringLiteral("QFrame"), Make<QFrame>},
        {QStringLiteral("QLabel"), MakeWithText<QLabel>},
        {QStringLiteral("QPushButton"), MakeWithText<QPushButton>},
        {QStringLiteral("QToolButton"), MakeWithText<QToolButton>},
        {QStringLiteral("QCheckBox"), MakeWithText<QCheckBox>},
        {QStringLiteral("QRadioButton"), MakeWithText<QRadioButton>},
        {QStringLiteral("QLineEdit"), MakeWithText<QLineEdit>},
        {QStringLiteral("QSpinBox"), Make<QSpinBox>},
        {QStringLiteral("QDoubleSpinBox"), Make<QDoubleSpinBox>},
        {QStringLiteral("QDateTimeEdit"), Make<QDateTimeEdit>},
        {QStringLiteral("QDateEdit"), Make<QDateEdit>},
        {QStringLiteral("QTimeEdit"), Make<QTimeEdit>},
        {QStringLiteral("QProgressBar"), Make<QProgressBar>},
        {QStringLiteral("QSlider"), Make<QSlider>},
        {QStringLiteral("QTabWidget"), Make<QTabWidget>},
        {QStringLiteral("QStackedWidget"), Make<QStackedWidget>},
        {QStringLiteral("QSplitter"),
         [](const TWidgetNode&, QWidget* parent) -> QWidget* { return new QSplitter(Qt::Horizontal, parent); }},
        {QStringLiteral("QScrollArea"), Make<QScrollArea>},
        {QStringLiteral("QTableWidget"), Make<QTableWidget>},
        {QStringLiteral("QTreeWidget"), Make<QTreeWidget>},
        {QStringLiteral("QMenuBar"), Make<QMenuBar>},
        {QStringLiteral("QGroupBox"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* { return new QGroupBox(node.Text, parent); }},
        {QStringLiteral("QPlainTextEdit"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* { return new QPlainTextEdit(node.Text, parent); }},
        {QStringLiteral("QTextEdit"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* { return new QTextEdit(node.Text, parent); }},
        {QStringLiteral("QComboBox"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* {
             // Only the item texts are restored; the census does not hold which one was current.
             auto* c = new QComboBox(parent);
             c->addItems(node.Items);
             return c;
         }},
        {QStringLiteral("QListWidget"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* {
             auto* l = new QListWidget(parent);
             l->addItems(node.Items);
             return l;
         }},
        {QStringLiteral("QMenu"),
         [](const TWidgetNode& node, QWidget* parent) -> QWidget* {
             auto* m = new QMenu(node.Text, parent);
             for (const QString& item : node.Items) {
                 if (item == QLatin1String("-"))
                     m->addSeparator();
                 else
                     m->addAction(item);
             }
             return m;
         }},
    };
    return makers;
}

// Constructing a layout with the widget installs it there and gives the widget ownership. A name
// not tested here, such as that of a custom layout class, becomes a QVBoxLayout.
QLayout* NewLayout(const QString& kind, QWidget* w)
{
    if (kind == QLatin1String("QHBoxLayout"))
        return new QHBoxLayout(w);
    if (kind == QLatin1String("QGridLayout"))
        return new QGridLayout(w);
    if (kind == QLatin1String("QFormLayout"))
        return new QFormLayout(w);
    return new QVBoxLayout(w);
}

// Places a child into its parent the way the parent's kind takes children.
void Place(QWidget* parent, QWidget* child, const TWidgetNode& node, int& placed)
{
    // The container kinds are tested before the layout, and their children do not advance placed,
    // which counts only items put into a layout.
    if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
        tabs->addTab(child, node.Text);
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
        splitter->addWidget(child);
        return;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        bar->addMenu(static_cast<QMenu*>(child));
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
        scroll->setWidget(child);
        return;
    }
    // Without a layout the child simply stays where its constructor put it, as a plain child of
    // the parent.
    QLayout* layout = parent->layout();
    if (!layout)
        return;
    // The menu bar gets the layout's own slot above the items, so it takes no grid cell.
    if (auto* menuBar = qobject_cast<QMenuBar*>(child)) {
        layout->setMenuBar(menuBar);
        return;
    }
    // The census keeps no cell positions, so a grid is filled two to a row: n = 0 goes to (0, 0),
    // 1 to (0, 1), 2 to (1, 0) and 5 to (2, 1). In a form, the child spans the whole row.
    const int n = placed++;
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addWidget(child, n / 2, n % 2);
    else if (auto* form = qobject_cast<QFormLayout*>(layout))
        form->addRow(child);
    else
        layout->addWidget(child);
}

} // namespace

TWidgetCensus TakeCensus(QWidget* Window)
{
    TWidgetCensus census;
    // The window is taken first with parent -1, which makes it node 0; BuildBareWindow relies on
    // that.
    Take(Window, -1, census);
    return census;
}

QMap<QString, int> CountKinds(const TWidgetCensus& Census)
{
    QMap<QString, int> counts;
    for (const TWidgetNode& node : Census)
        ++counts[node.Kind];
    return counts;
}

// Throws std::runtime_error when the file cannot be opened. The keys must match those in
// ReadCensus.
void WriteCensus(const TWidgetCensus& Census, const QString& FileName)
{
    QJsonArray nodes;
    for (const TWidgetNode& node : Census) {
        QJsonObject o;
        o[QStringLiteral("kind")] = node.Kind;
        o[QStringLiteral("parent")] = node.Parent;
        o[QStringLiteral("layout")] = node.Layout;
        o[QStringLiteral("text")] = node.Text;
        o[QStringLiteral("items")] = QJsonArray::fromStringList(node.Items);
        o[QStringLiteral("hidden")] = node.Hidden;
        o[QStringLiteral("tab")] = node.Tab;
        nodes.append(o);
    }
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + FileName.toStdString());
    file.write(QJsonDocument(nodes).toJson(QJsonDocument::Compact));
}

// Throws std::runtime_error when the file cannot be opened. Content that does not parse as a JSON
// array gives an empty census, not an error.
TWidgetCensus ReadCensus(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + FileName.toStdString());
    TWidgetCensus census;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = value.toObject();
        TWidgetNode node;
        node.Kind = o[QStringLiteral("kind")].toString();
        node.Parent = o[QStringLiteral("parent")].toInt();
        node.Layout = o[QStringLiteral("layout")].toString();
        node.Text = o[QStringLiteral("text")].toString();
        for (const QJsonValue& item : o[QStringLiteral("items")].toArray())
            node.Items << item.toString();
        node.Hidden = o[QStringLiteral("hidden")].toBool();
        node.Tab = o[QStringLiteral("tab")].toBool();
        census.append(node);
    }
    return census;
}

QWidget* BuildBareWindow(const TWidgetCensus& Census)
{
    QList<QWidget*> widgets;
    // Runs parallel to widgets: placed[i] is the number of children already laid out in widget i.
    QList<int> placed(Census.size(), 0);
    for (const TWidgetNode& node : Census) {
        const auto maker = Makers().find(node.Kind);
        if (maker == Makers().end())
            throw std::runtime_error("the bare window cannot make a " + node.Kind.toStdString());
        // The parent must already be built, which holds while each Parent is smaller than the
        // node's own index.
        QWidget* parent = node.Parent >= 0 ? widgets.at(node.Parent) : nullptr;
        QWidget* w = maker->second(node, parent);
        // The layout has to exist before the first child arrives, since Place asks the parent for
        // it.
        if (!node.Layout.isEmpty())
            NewLayout(node.Layout, w);
        if (parent)
            Place(parent, w, node, placed[node.Parent]);
        // Hiding comes after placing, so the census has the last word. The explicit hide also
        // keeps the widget hidden when the window is shown later.
        if (node.Hidden)
            w->hide();
        widgets.append(w);
    }
    // Gives nullptr for an empty census. The window has no parent and is not shown here, so both
    // are left to the caller.
    return widgets.value(0);
}

} // namespace bench

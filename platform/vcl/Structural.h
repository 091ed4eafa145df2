#pragma once
// Widgets that only arrange others (a row that holds a layout, a scroll
// area's content, a wrapper) are marked structural: like Qt's own helper
// widgets (object names beginning with "qt_") they add no name to the
// value names of the settings store, and their children count as children
// of their parent there. A plain widget without a name is not structural:
// it adds an empty name, as the unnamed tab sheets of the main window do.

#include <QWidget>

namespace vcl {

inline constexpr const char* kStructuralProperty = "kelvoStructural";

void SetStructural(QWidget* widget, bool value = true);
bool IsStructural(const QObject* object);

// Structural, or one of Qt's own helper widgets.
bool IsTransparentInPath(const QObject* object);

// A plain container that is structural from its construction.
class TStructuralWidget : public QWidget {
    Q_OBJECT
public:
    explicit TStructuralWidget(QWidget* parent = nullptr);
};

} // namespace vcl

#pragma once
// The programs' application object. Its notify() is the last safety net: an
// exception that escaped a handler's own guard is reported there and never
// unwinds through Qt.

#include <QApplication>
#include <QString>

namespace vcl {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The title that message boxes carry (kept apart from Qt's display name,
    // which Qt would append to every window caption).
    static QString Title();
    static void SetTitle(const QString& title);
};

} // namespace vcl

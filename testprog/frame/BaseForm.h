#pragma once
// The base of every window of the test program: the main window and the
// modal dialogs derive from it directly, the pages through TPage.

#include "platform/vcl/Form.h"

#include <QPointer>

class TBaseForm : public vcl::Form {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* AOwner = nullptr, Qt::WindowFlags flags = {});

    // False: disables every enabled button, marking it with Tag 1, and
    // remembers the focused one. True: re-enables the buttons marked 1 and
    // gives the remembered one the focus again. A button that was disabled
    // before stays disabled.
    virtual void EnableButtons(bool Value);

protected:
    // The button that had the focus when the buttons were last disabled.
    QPointer<QWidget> FFocusedControl;
};

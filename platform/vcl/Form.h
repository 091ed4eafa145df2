#pragma once
// The form: a widget built in its constructor (which never throws), whose
// creation steps run once afterwards, inside the guard, and which can be
// shown modally with a modal result.
//
// Make forms with vcl::CreateForm<T>(args...), never with a bare new:
// it names the form and runs its creation steps.

#include <QPointer>
#include <QWidget>

#include <utility>

class QCloseEvent;
class QEventLoop;

namespace vcl {

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class Form : public QWidget {
    Q_OBJECT
public:
    // owner: the component owner; the form starts as its child widget
    // (a window of its own when flags say so, or when owner is nullptr).
    explicit Form(QWidget* owner = nullptr, Qt::WindowFlags flags = {});
    ~Form() override;

    // The creation steps, run once by CreateForm: the form gets its name (the
    // one its constructor set, else its class name without the leading 'T'),
    // made unique among the forms of the same owner with "_1", "_2", ...;
    // then DoCreate runs inside the guard, so an error there is shown and the
    // form stays, without the steps that were left.
    void AfterConstruction();

    QWidget* Owner() const { return FOwner; }

    // Shows the form as an application-modal window until it is closed or a
    // modal result is set; returns that result (mrCancel when just closed).
    int ShowModal();
    int GetModalResult() const { return FModalResult; }
    // A non-zero result closes a form that is shown modally.
    void SetModalResult(int value);

protected:
    // TPage translates here before the form's own creation handler runs.
    virtual void DoCreate();
    // The form's creation handler.
    virtual void FormCreate() {}

    void closeEvent(QCloseEvent* event) override;

private:
    int ExecModal();
    QString UniqueName(const QString& base) const;

    QPointer<QWidget> FOwner;
    int FModalResult = mrNone;
    QEventLoop* FModalLoop = nullptr;
};

template <class T, class... Args>
T* CreateForm(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace vcl

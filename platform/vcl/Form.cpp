/*
 * Gives a form a unique name among its owner's forms and runs it modally. ShowModal passes
 * ExecModal to the dialog service; ExecModal spins a local event loop that closeEvent ends, and
 * SetModalResult gets there by closing the form. FModalLoop is set just while that loop runs and
 * serves as the mark of a modal form.
 */
#include "platform/vcl/Form.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Guard.h"

#include <QCloseEvent>
#include <QEventLoop>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace vcl {

namespace {

// The live forms, for unique names among the forms of one owner.
std::vector<Form*>& LiveForms()
{
    static std::vector<Form*> forms;
    return forms;
}

QString ClassName(const Form& form)
{
    const char* mangled = typeid(form).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // Drops the scope and then a leading T: "vcl::TMainForm" gives "MainForm".
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    if (scope >= 0)
        name = name.mid(scope + 2);
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

} // namespace

Form::Form(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), FOwner(owner)
{
    LiveForms().push_back(this);
}

Form::~Form()
{
    auto& forms = LiveForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

QString Form::UniqueName(const QString& base) const
{
    const auto taken = [&](const QString& name) {
        return std::any_of(LiveForms().begin(), LiveForms().end(), [&](const Form* other) {
            return other != this && other->FOwner == FOwner && other->objectName() == name;
        });
    };
    if (!taken(base))
        return base;
    // With "Main" taken, the next forms of the same owner become "Main_1" and "Main_2".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(base).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

void Form::AfterConstruction()
{
    // Must run after the constructors: within Form's own, typeid would still give Form.
    const QString base = objectName().isEmpty() ? ClassName(*this) : objectName();
    setObjectName(UniqueName(base));
    Guard([this] { DoCreate(); });
}

void Form::DoCreate()
{
    FormCreate();
}

int Form::ShowModal()
{
    if (FModalLoop)
        throw EInvalidOperation("Cannot make a visible window modal");
    return Dialogs().RunModal(*this, [this] { return ExecModal(); });
}

int Form::ExecModal()
{
    // A plain child would appear inside its parent, so it is made a window first.
    if (!isWindow())
        setWindowFlags(windowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    FModalResult = mrNone;
    QEventLoop loop;
    FModalLoop = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

void Form::SetModalResult(int value)
{
    FModalResult = value;
    // If the close is refused, the loop goes on and the value stays set.
    if (value != mrNone && FModalLoop)
        close();
}

void Form::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (FModalLoop && event->isAccepted()) {
        // A close without a result, as by the window's close button, counts as a cancel.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        FModalLoop->quit();
    }
}

} // namespace vcl

#include "platform/kelvoui/SimDialogHost.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDialogs.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvoui/SimPropertiesDialog.h"
#include "platform/kelvoui/SimTablesDialog.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace kelvoui {

namespace {

// Windows live on the GUI thread of a running application only.
bool CanShowWindows()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

class QtSimDialogs : public kelvo::SimDialogHost {
public:
    int ShowProperties(kelvo::SimDriver& sim) override
    {
        if (!CanShowWindows())
            return kelvo::code::NoDriverWindows;
        std::unique_ptr<SimPropertiesDialog> form(vcl::CreateForm<SimPropertiesDialog>(sim.Props()));
        if (form->ShowModal() == vcl::mrOk)
            form->Apply(sim.Props());
        return kelvo::code::Ok;
    }

    int ShowTables(kelvo::SimDriver& sim) override
    {
        if (!CanShowWindows())
            return kelvo::code::NoDriverWindows;
        // The window walks the tables through the register's own methods;
        // the caller's table properties are given back as they were.
        struct Restore {
            kelvo::SimDriver& Sim;
            const kelvo::PropertyBag Saved = Sim.Props();
            ~Restore() { Sim.Props() = Saved; }
        } restore {sim};
        std::unique_ptr<SimTablesDialog> form(vcl::CreateForm<SimTablesDialog>(sim));
        form->ShowModal();
        return kelvo::code::Ok;
    }
};

QtSimDialogs GDialogs;

} // namespace

void InstallSimDialogs()
{
    kelvo::SetSimDialogHost(&GDialogs);
}

void RemoveSimDialogs()
{
    kelvo::SetSimDialogHost(nullptr);
}

} // namespace kelvoui

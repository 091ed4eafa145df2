/*
 * Asks the driver for the loader version on a button press and shows the returned text in a
 * read-only edit.
 */
#include "testprog/service/fmuLoader.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfmLoader::TfmLoader(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Загрузчик"));
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadLoaderVersion", N_("Прочитать версию загрузчика"), &TfmLoader::btnReadLoaderVersionClick);
    edtLoaderVersion = vcl::NewEdit(this, "edtLoaderVersion", {.MaxLength = 100, .ReadOnly = true});
    auto* left = new QVBoxLayout;
    left->addWidget(edtLoaderVersion);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmLoader::btnReadLoaderVersionClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The request has to come before LoaderVersion is read, because the property hands over what
    // the request left in the driver.
    Check(d.ReadLoaderVersion());
    edtLoaderVersion->setText(d.LoaderVersion());
}

/*
 * Builds the nesting of main form, panels, tabbed groups and page, saves the controls' values into
 * a registry kept in a temporary directory, and checks the value name made for one check box. That
 * name is a path of object names, so renaming or re-nesting a widget changes the key under which a
 * setting is stored.
 */
#include "testprog/frame/fmuTabbedPage.h"

#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Form.h"
#include "tests/support/TestApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TfmConnectionTest : public TPage {
public:
    explicit TfmConnectionTest(QWidget* AOwner) : TPage(AOwner)
    {
        // The group box contributes its object name to the stored path, between the page and the
        // check box.
        auto* grp = new QGroupBox(this);
        grp->setObjectName("grpCheckConnection");
        chbStopOnError = new QCheckBox(grp);
        chbStopOnError->setObjectName("chbStopOnError");
    }
    QCheckBox* chbStopOnError;
};

} // namespace

// Group 11's container on the page framework, as the main window builds it.
TEST(SettingsOnPages, ValueNameOfACheckBoxOnGroup11)
{
    TestApplication();
    auto fmMain = std::make_unique<QWidget>();
    fmMain->setObjectName("fmMain");
    auto* pnlMain = new QWidget(fmMain.get());
    pnlMain->setObjectName("pnlMain");
    auto* pnlSite = new QWidget(pnlMain);
    pnlSite->setObjectName("pnlSite");
    new QVBoxLayout(pnlSite);
    TfmTabbedPage* group = nullptr;
    for (int n = 0; n < 11; ++n) {
        group = vcl::CreateForm<TfmTabbedPage>(fmMain.get());
        // The form is created with fmMain but sits inside pnlSite, and the path below follows this
        // parent.
        group->setParent(pnlSite);
        pnlSite->layout()->addWidget(group);
    }
    // The eleventh group of the class carries the suffix _10. The number is part of the stored
    // name, so it is checked before anything is saved.
    ASSERT_EQ(group->objectName(), "fmTabbedPage_10");
    auto* page = vcl::CreateForm<TfmConnectionTest>(fmMain.get());
    group->AddPage(page);
    page->chbStopOnError->setChecked(true);

    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QZ\\Tests\\Tornik\\P9\\Param", true));
    SaveControlParams("fmMain", fmMain.get(), reg);
    // The double dot is an empty segment between PageControl and the page, and it has to stay in
    // the name.
    EXPECT_EQ(reg.GetValueNames(),
              QStringList{"fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnectionTest.grpCheckConnection.chbStopOnError"});
    EXPECT_EQ(reg.ReadInteger(reg.GetValueNames().first()), 1);
}

/*
 * Checks how forms are created, named and shown modally. The tests build forms through
 * vcl::CreateForm, which runs FormCreate and settles the object name, and read errors back from
 * the fixture's reporter. Modal behaviour is checked against scripted dialogs first and then
 * against the real Qt loop, so the installed dialog service is shared state that has to be put
 * back.
 */
#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/QtDialogs.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTimer>

#include <memory>

namespace {

class TfmSample : public vcl::Form {
public:
    using vcl::Form::Form;
    bool Fail = false;
    int Steps = 0;

protected:
    // Steps tells how far creation got: 2 after a full run, 1 when the throw cuts it short.
    void FormCreate() override
    {
        ++Steps;
        if (Fail)
            throw Exception("creation failed");
        ++Steps;
    }
};

class TNamedForm : public vcl::Form {
public:
    // The name is set in the constructor, so CreateForm finds one already there and must leave it
    // alone.
    explicit TNamedForm(QWidget* owner) : vcl::Form(owner) { setObjectName("fmDesignName"); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    RecordingReporter reporter;
};

TEST_F(FormTest, FormsOfOneOwnerGetUniqueNamesInCreationOrder)
{
    QWidget owner, otherOwner;
    auto* first = vcl::CreateForm<TfmSample>(&owner);
    auto* second = vcl::CreateForm<TfmSample>(&owner);
    auto* third = vcl::CreateForm<TfmSample>(&owner);
    auto* elsewhere = vcl::CreateForm<TfmSample>(&otherOwner);
    auto* named = vcl::CreateForm<TNamedForm>(&owner);
    // The class name without its leading T is the base name. A suffix is added only when the same
    // owner already has that name, so the other owner starts again without one.
    EXPECT_EQ(first->objectName(), "fmSample");
    EXPECT_EQ(second->objectName(), "fmSample_1");
    EXPECT_EQ(third->objectName(), "fmSample_2");
    EXPECT_EQ(elsewhere->objectName(), "fmSample");
    EXPECT_EQ(named->objectName(), "fmDesignName");
    EXPECT_EQ(first->Owner(), &owner);
}

class TfmFailing : public TfmSample {
public:
    // Setting Fail in the constructor is early enough, because FormCreate runs after construction.
    explicit TfmFailing(QWidget* owner) : TfmSample(owner) { Fail = true; }
};

TEST_F(FormTest, CreationErrorIsShownAndTheFormStays)
{
    std::unique_ptr<TfmSample> ok(vcl::CreateForm<TfmSample>(nullptr));
    std::unique_ptr<TfmFailing> failing(vcl::CreateForm<TfmFailing>(nullptr));
    EXPECT_EQ(ok->Steps, 2);
    // The exception does not leave CreateForm: the caller still gets a form, stopped after its
    // first step.
    EXPECT_EQ(failing->Steps, 1);
    EXPECT_EQ(reporter.Messages, QStringList{"creation failed"});
}

TEST_F(FormTest, ShowModalGoesThroughTheDialogService)
{
    ScriptedDialogs dialogs;
    std::unique_ptr<TfmSample> form(vcl::CreateForm<TfmSample>(nullptr));
    // The callback stands in for the user, and its return value becomes the result of ShowModal.
    // mrOk is the 1 in the transcript.
    dialogs.AnswerModal([](QWidget& window) {
        EXPECT_EQ(window.objectName(), "fmSample");
        return int(vcl::mrOk);
    });
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_EQ(dialogs.Transcript, QStringList{"modal fmSample -> 1"});
}

TEST_F(FormTest, ModalLoopEndsWithTheModalResultOrCancelOnClose)
{
    vcl::QtDialogs qtDialogs; // the real modal loop
    vcl::DialogService* previous = vcl::InstallDialogs(&qtDialogs);
    // Declared after qtDialogs, so the previous service is back before qtDialogs is destroyed.
    const auto restore = qScopeGuard([&] { vcl::InstallDialogs(previous); });
    std::unique_ptr<TfmSample> form(vcl::CreateForm<TfmSample>(nullptr));
    // ShowModal blocks, so the timer has to be set first; it fires once the modal loop runs.
    QTimer::singleShot(0, form.get(), [&] { form->SetModalResult(vcl::mrOk); });
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_FALSE(form->isVisible());

    // The same form is shown again, so a result of mrOk left from the first run would be caught
    // here.
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
}

} // namespace

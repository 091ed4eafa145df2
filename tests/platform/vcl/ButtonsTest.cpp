/*
 * Builds small widget trees to fix the order in which push buttons are collected, the meaning of a
 * widget's own enabled state, and the storage of tags. Object names stand in for the widgets, so
 * an expected order reads as a list of strings. Qt's parent-child ownership frees the children
 * when the form goes out of scope.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Tag.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

namespace {

QStringList Names(const QList<QPushButton*>& buttons)
{
    QStringList names;
    for (auto* b : buttons)
        names.append(b->objectName());
    return names;
}

template <class T>
T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

TEST(ButtonsTest, DepthFirstChildrenBeforeTheirContainerWithoutChildWindows)
{
    TestApplication();
    QWidget form;
    Make<QPushButton>(&form, "btnA");
    auto* group = Make<QGroupBox>(&form, "group");
    Make<QPushButton>(group, "btnB");
    Make<QCheckBox>(group, "chkNotAButton");
    auto* outer = Make<QPushButton>(&form, "btnOuter");
    Make<QPushButton>(outer, "btnInner");
    auto* dialog = Make<QDialog>(&form, "dialog");
    Make<QPushButton>(dialog, "btnInDialog");

    // btnInner comes before btnOuter because a container follows its children. The check box is no
    // push button, and the dialog is a window of its own, so its button is left out.
    EXPECT_EQ(Names(vcl::Buttons(&form)), QStringList({"btnA", "btnB", "btnInner", "btnOuter"}));
}

TEST(ButtonsTest, EnabledSelfIgnoresTheParentsState)
{
    TestApplication();
    QWidget form;
    auto* button = Make<QPushButton>(&form, "btn");
    form.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // isEnabled is false here merely because the form is disabled; the button itself was never
    // switched off.
    EXPECT_TRUE(vcl::EnabledSelf(button));
    button->setEnabled(false);
    form.setEnabled(true);
    EXPECT_FALSE(vcl::EnabledSelf(button));
}

TEST(TagTest, IsTheDynamicPropertyTag)
{
    QObject object;
    // An object without the property reads as 0.
    EXPECT_EQ(vcl::Tag(&object), 0);
    vcl::SetTag(&object, 1000);
    EXPECT_EQ(vcl::Tag(&object), 1000);
    EXPECT_EQ(object.property("Tag").toInt(), 1000);
}

} // namespace

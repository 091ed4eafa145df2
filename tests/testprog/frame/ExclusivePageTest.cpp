/*
 * Puts a button, an already disabled button and a two-tab widget into one window, then holds a
 * TExclusivePage on one tab's page for the length of a block. Inside the block the page and its
 * ancestors must stay enabled while the widgets beside that path are off. When the block ends, the
 * states from before must be back.
 */
#include "testprog/frame/ExclusivePage.h"

#include "tests/support/TestApplication.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>


namespace {

TEST(ExclusivePage, DisablesAllButThePageAndItsParentsAndGivesBackWhatItTook)
{
    TestApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton("before", &window);
    auto* offAlready = new QPushButton("off", &window);
    offAlready->setEnabled(false);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* pageButton = new QPushButton("page", page);
    auto* other = new QWidget;
    auto* otherButton = new QPushButton("other", other);
    tabs->addTab(page, "page");
    tabs->addTab(other, "other");
    auto* gone = new QPushButton("gone", &window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(offAlready), static_cast<QWidget*>(tabs),
                       static_cast<QWidget*>(gone)})
        layout->addWidget(w);

    {
        TExclusivePage exclusive(page);
        EXPECT_FALSE(before->isEnabled());
        EXPECT_FALSE(tabs->tabBar()->isEnabled());
        EXPECT_FALSE(otherButton->isEnabled());
        EXPECT_TRUE(tabs->isEnabled());
        EXPECT_TRUE(page->isEnabled());
        EXPECT_TRUE(pageButton->isEnabled());
        // Deleted while the guard still lives, so giving the states back has to cope with a widget
        // that no longer exists.
        delete gone;
    }
    EXPECT_TRUE(before->isEnabled());
    EXPECT_TRUE(tabs->tabBar()->isEnabled());
    EXPECT_TRUE(otherButton->isEnabled());
    // Off before the guard came, so ending the guard must not switch it on.
    EXPECT_FALSE(offAlready->isEnabled());
}

} // namespace

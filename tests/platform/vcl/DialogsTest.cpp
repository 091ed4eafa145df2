/*
 * Checks the translation of pipe-separated file filters into Qt name filters, and the scripted
 * dialogs that let other tests run without a user. A test queues its answers first; code under
 * test then asks through vcl::Dialogs() and receives them in order. Each call also leaves a line
 * in the transcript, so both the questions and the outcomes can be compared afterwards.
 */
#include "platform/vcl/DialogService.h"
#include "platform/vcl/QtDialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(QtDialogsTest, FiltersBecomeQtNameFilters)
{
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}},
        // Every file, also one without an extension.
        {"Hex files (*.hex)|*.hex|Все файлы (*.*)|*.*", {"Hex files (*.hex)", "Все файлы (*)"}},
        {"*.bin|*.bin|*.*|*.*", {"*.bin (*.bin)", "*.* (*)"}},
        {"Images|*.bmp;*.png", {"Images (*.bmp *.png)"}},
        {"Text files (*.txt)|*.txt;*.log", {"Text files (*.txt *.log)"}},
        {"", {}},
    };
    // The patterns after the bar decide the result: a bracketed pattern in the description is
    // replaced, so "(*.txt)" becomes "(*.txt *.log)" when both are listed.
    for (const auto& c : cases)
        EXPECT_EQ(vcl::QtDialogs::NameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(ScriptedDialogsTest, AnswersInOrderAndWritesTheTranscript)
{
    TestApplication();
    ScriptedDialogs dialogs;
    dialogs.AnswerQuestion(vcl::DialogButton::No);
    dialogs.AnswerQuestion(vcl::DialogButton::Ok);
    dialogs.AnswerFile("/tmp/dump.bin");
    dialogs.CancelFile();

    // The scripted object is not passed anywhere; constructing it is enough for vcl::Dialogs() to
    // use it. A warning consumes no queued answer.
    vcl::Dialogs().Warning("Внимание", "Тест");
    EXPECT_FALSE(vcl::Dialogs().AskYesNo("Продолжить?", {}, vcl::DialogButton::No));
    EXPECT_EQ(dialogs.LastDefaultButton, vcl::DialogButton::No);
    EXPECT_TRUE(vcl::Dialogs().AskOkCancel("Записать?"));
    vcl::FileDialogOptions options;
    options.Filter = "Hex files (*.hex)|*.hex";
    options.DefaultExt = "hex";
    options.OverwritePrompt = true;
    EXPECT_EQ(vcl::Dialogs().SaveFile(options), QString("/tmp/dump.bin"));
    EXPECT_EQ(dialogs.LastFileOptions.DefaultExt, "hex");
    EXPECT_TRUE(dialogs.LastFileOptions.OverwritePrompt);
    // A cancelled file dialog gives an empty optional, not an empty path.
    EXPECT_EQ(vcl::Dialogs().OpenFile({}), std::nullopt);

    EXPECT_EQ(dialogs.Transcript, QStringList({"warning: Внимание", "question: Продолжить? -> No",
                                               "question: Записать? -> Ok", "save -> /tmp/dump.bin",
                                               "open -> (cancelled)"}));
    // Captions gains an entry for the warning and the two questions, empty where none was given,
    // but none for the file dialogs.
    EXPECT_EQ(dialogs.Captions, QStringList({"Тест", "", ""}));
}

} // namespace

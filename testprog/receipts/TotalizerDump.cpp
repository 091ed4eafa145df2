/*
 * Drives a register dump from a caller's step function: RunRegisterDump gives each number to the
 * driver, lets the step read the register and appends the line it returns. The step answers in
 * three ways: a text continues the dump, an empty text ends it quietly, and the EAbort of
 * AbortOnRegisterError ends it with a last line. Events run between registers, so the widgets are
 * held by QPointer.
 */
#include "testprog/receipts/TotalizerDump.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untPages.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>

namespace {

constexpr int SeparatorLength = 54;

} // namespace

QString RegisterLine(int Number, int NameWidth, const QString& Name, const QString& Value)
{
    // The number is padded to three places and a longer one is kept whole: 7 gives "   7." and
    // 4096 gives " 4096.".
    return QStringLiteral(" %1.").arg(Number, 3) + Name.leftJustified(NameWidth, QLatin1Char(' ')) +
           QStringLiteral(" : ") + Value;
}

void AbortOnRegisterError(TDriver& Driver)
{
    const QString text = GetRes("<Прервано в результате ошибки: %1 %2>")
                             .arg(Driver.ResultCode())
                             .arg(Driver.ResultCodeDescription());
    throw EAbort(text.toStdString());
}

void RunRegisterDump(TPage* Page, QPlainTextEdit* Memo, QPushButton* StopButton, bool& StopFlag,
                     const QString& Caption, int First, int Last, const TRegisterStep& Step)
{
    // The page may be freed while the events are processed: only what
    // these pointers still reach is touched then.
    QPointer<QPlainTextEdit> memo(Memo);
    QPointer<QPushButton> stop(StopButton);
    // Declared before the page action, so it is destroyed after it: the stop button goes off last,
    // whatever the action does to the page's buttons at its end.
    const auto stopOff = qScopeGuard([stop] {
        if (stop)
            stop->setEnabled(false);
    });
    TPageAction action(Page);
    stop->setEnabled(true);
    TGuiLoop loop(Page, StopFlag);

    // An empty line, the caption and a separator.
    memo->setPlainText(QLatin1Char('\n') + Caption + QLatin1Char('\n') + QLatin1Char(' ') +
                       QString(SeparatorLength, QLatin1Char('-')));
    try {
        for (int number = First; number <= Last; ++number) {
            if (loop.Stopped())
                throw EAbort(GetRes("<Прервано пользователем>").toStdString());
            loop.Driver().setRegisterNumber(number);
            const QString line = Step(loop.Driver(), number);
            if (line.isEmpty())
                break;
            memo->appendPlainText(line);
            loop.Pump();
        }
    } catch (const EAbort& e) {
        if (memo)
            memo->appendPlainText(QString::fromStdString(e.Message()));
    }
    if (memo) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(0);
        memo->setTextCursor(cursor);
    }
}

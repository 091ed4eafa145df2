#pragma once
// A page test whose dates and numbers follow the Russian (Russia) locale,
// whatever the machine's, so the reports' lines can be compared as written.

#include "tests/support/PageFixture.h"

#include <QLocale>

template <class T>
class RussianPageTest : public PageTest<T> {
protected:
    void SetUp() override
    {
        FLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        PageTest<T>::SetUp();
    }
    void TearDown() override
    {
        PageTest<T>::TearDown();
        QLocale::setDefault(FLocale);
    }

private:
    QLocale FLocale;
};

#pragma once
// Reads the version of the register's boot loader.

#include "testprog/frame/untPages.h"

class QLineEdit;

class TfmLoader : public TPage {
    Q_OBJECT
public:
    explicit TfmLoader(QWidget* AOwner = nullptr);

    QLineEdit* edtLoaderVersion;

private:
    void btnReadLoaderVersionClick();
};

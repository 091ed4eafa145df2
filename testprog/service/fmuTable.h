#pragma once
// The register's settings tables: the structure of a table and of a field,
// one cell read and written, all tables initialised, the driver's own table
// editor, and all tables exported to or imported from a file the driver
// writes and reads. No result code is tested: a failure leaves the memo
// empty and shows in the status panel.

#include "testprog/frame/untPages.h"

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TDriver;

class TfmTable : public TPage {
    Q_OBJECT
public:
    explicit TfmTable(QWidget* AOwner = nullptr);

    QSpinBox* seTableNumber;
    QSpinBox* seRowNumber;
    QSpinBox* seFieldNumber;
    QLineEdit* edtValue;
    QPlainTextEdit* Memo;
    QLineEdit* edtFileName;

    // The memo's lines for the driver's current table, field and cell.
    static QStringList TableLines(TDriver& Driver);
    static QStringList FieldLines(TDriver& Driver);
    static QStringList WrittenFieldLines(TDriver& Driver);
    // The cell's value as the value edit shows it: the text of a string
    // field, an integer field as an unsigned 32-bit number.
    static QString CellValue(TDriver& Driver);

private:
    void btnGetTableStructClick();
    void btnGetFieldStructClick();
    void btnReadTableClick();
    void btnWriteTableClick();
    void btnInitTableClick();
    void btnShowTablesDlgClick();
    void btnFileNameClick();
    void btnExportTablesClick();
    void btnImportTablesClick();
};

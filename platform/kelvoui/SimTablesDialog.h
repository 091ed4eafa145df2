#pragma once
// The simulated driver's tables window ("Таблицы"): the register's tables,
// the fields of one row with their values; a value edited in place is
// written as WriteTable writes it, and a value the field cannot hold is
// refused with the register's text.

#include "platform/vcl/Form.h"

class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace kelvo {
class SimDriver;
}

namespace kelvoui {

class SimTablesDialog : public vcl::Form {
    Q_OBJECT
public:
    explicit SimTablesDialog(kelvo::SimDriver& sim);

private:
    void FillTables();
    void ShowTable();
    void ShowRow();
    void WriteField(QTableWidgetItem* item);
    // The value of one cell as the register holds it; 0 or the error code.
    int ReadField(int table, int row, int field, QString& value);
    int CurrentTable() const;

    kelvo::SimDriver& FSim;
    QListWidget* lbTables;
    QSpinBox* seRow;
    QTableWidget* tblFields;
    QPushButton* btnClose;
};

} // namespace kelvoui

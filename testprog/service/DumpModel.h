#pragma once
// A dump as a table of 16 bytes a row: columns "00" to "0F", each row
// headed by its offset in six hex digits. The cells are made when asked
// for, so a dump of any size opens at once.

#include <QAbstractTableModel>
#include <QByteArray>

class TDumpModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BytesPerRow = 16;

    explicit TDumpModel(QObject* Parent = nullptr);

    void SetDump(const QByteArray& Dump);
    const QByteArray& Dump() const { return FDump; }

    // At least one row, an empty dump too; cells past the end are empty.
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QByteArray FDump;
};

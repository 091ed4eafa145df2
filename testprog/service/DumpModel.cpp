/*
 * Serves a byte array to a Qt view, working out each cell and header from its offset on request.
 * Replacing the array happens inside a model reset, so attached views ask for everything again.
 */
#include "testprog/service/DumpModel.h"

namespace {

QString Hex(int Value, int Digits)
{
    return QString::number(Value, 16).toUpper().rightJustified(Digits, QLatin1Char('0'));
}

} // namespace

TDumpModel::TDumpModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TDumpModel::SetDump(const QByteArray& Dump)
{
    beginResetModel();
    FDump = Dump;
    endResetModel();
}

int TDumpModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid())
        return 0;
    // Rounds up: 17 bytes give (17 + 15) / 16 = 2 rows, and no bytes give 0, which is raised to 1.
    const qsizetype rows = (FDump.size() + BytesPerRow - 1) / BytesPerRow;
    return static_cast<int>(qMax<qsizetype>(rows, 1));
}

int TDumpModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : BytesPerRow;
}

QVariant TDumpModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return {};
    if (Role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (Role != Qt::DisplayRole)
        return {};
    const qsizetype offset = qsizetype{Index.row()} * BytesPerRow + Index.column();
    if (offset >= FDump.size())
        return QString();
    // Without the cast a byte such as 0xFF could arrive as -1 where char is signed.
    return Hex(static_cast<uint8_t>(FDump[offset]), 2);
}

QVariant TDumpModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Hex(Section, 2);
    // Row 2 starts at byte 32 and is headed "000020".
    return Hex(Section * BytesPerRow, 6);
}

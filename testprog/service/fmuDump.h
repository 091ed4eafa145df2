#pragma once
// The dump viewer: a modal window showing a dump as a hex table, which
// saves it as a raw file or compares it with a reference file.

#include "testprog/frame/BaseForm.h"

#include <QByteArray>
#include <QString>

class QPushButton;
class QTableView;
class TDumpModel;

class TfmDump : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmDump(QWidget* AOwner = nullptr);

    void SetDump(const QByteArray& Dump) { FDump = Dump; }
    // Fills the grid from the dump.
    void UpdatePage();
    TDumpModel* Model() const { return FModel; }

    QTableView* Grid;
    QPushButton* btnSave;
    QPushButton* btnCompare;

protected:
    void FormCreate() override;

private:
    void btnSaveClick();
    void btnCompareClick();

    QByteArray FDump;
    TDumpModel* FModel;
};

// Shows Dump in the viewer, modally, owned by Owner and centred on its
// window; the viewer is freed on every way out.
void ShowDumpDlg(QWidget* Owner, const QByteArray& Dump);
// Asks for a file and writes exactly the dump's bytes to it, atomically.
// A file that cannot be written raises EInOutError.
void SaveDump(const QByteArray& Dump);
// The file holds exactly Dump. Sizes are compared first, so a file of
// another size is never read. A file that cannot be read raises EInOutError.
bool DumpMatchesFile(const QByteArray& Dump, const QString& FileName);

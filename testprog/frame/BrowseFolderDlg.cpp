/*
 * Asks for a computer name in a modal dialog and hands back only a name that passes ValidName. The
 * caller sets the prompt, first name and help context before Execute, which copies them into the
 * widgets, shows the dialog and stores the trimmed text once confirmed. Each change of the text
 * runs NameChange, which keeps SelectedName and the OK button in step with it. BrowseComputer
 * wraps this sequence in one call.
 */
#include "testprog/frame/BrowseFolderDlg.h"

#include "platform/vcl/Guard.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untScreen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TBrowseFolderDlg::TBrowseFolderDlg(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint)
{
    setWindowTitle(N_("Выбор компьютера"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    layout->addWidget(lblPrompt);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setPlaceholderText(N_("имя или адрес компьютера"));
    lblPrompt->setBuddy(edtName);
    layout->addWidget(edtName);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Hidden until Execute decides by HelpContext.
    btnHelp->hide();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(N_("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    vcl::Connect(edtName, &QLineEdit::textChanged, this, &TBrowseFolderDlg::NameChange);
    vcl::Connect(btnOK, &QPushButton::clicked, this, [this] {
        if (ValidName(edtName->text().trimmed()))
            SetModalResult(vcl::mrOk);
    });
    vcl::Connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrCancel); });
    // The help button is there for the caller's help context; it does nothing.
}

void TBrowseFolderDlg::FormCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
}

bool TBrowseFolderDlg::ValidName(const QString& Name)
{
    if (Name.isEmpty())
        return false;
    // "till-1" passes; "till 1" fails for its inner blank, which trimming does not remove.
    for (const QChar c : Name)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return true;
}

void TBrowseFolderDlg::NameChange()
{
    SelectedName = edtName->text().trimmed();
    btnOK->setEnabled(ValidName(SelectedName));
}

bool TBrowseFolderDlg::Execute()
{
    lblPrompt->setText(DialogText);
    btnHelp->setVisible(HelpContext != 0);
    edtName->setText(FolderName);
    // Called directly because setText emits no textChanged when the text stays the same: with an
    // empty first name the OK button would otherwise stay enabled.
    NameChange();
    edtName->selectAll();
    edtName->setFocus();
    adjustSize();
    CentreOnScreen(this);
    // FolderName is written only past this test, so a cancelled dialog leaves the caller's name
    // alone.
    if (ShowModal() != vcl::mrOk || !ValidName(edtName->text().trimmed()))
        return false;
    FolderName = edtName->text().trimmed();
    SelectedName = FolderName;
    return true;
}

void TBrowseFolderDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes through click, so the OK handler tests the name as for the mouse. With OK
        // disabled the key is swallowed and the dialog stays open.
        if (btnOK->isEnabled())
            btnOK->click();
        return;
    case Qt::Key_Escape:
        SetModalResult(vcl::mrCancel);
        return;
    default:
        TBaseForm::keyPressEvent(event);
    }
}

bool BrowseComputer(QWidget* Owner, QString& Name, const QString& Prompt, int HelpContext)
{
    // The dialog is freed on every way out, also when Execute throws, rather than staying until
    // its owner goes.
    std::unique_ptr<TBrowseFolderDlg> dialog(vcl::CreateForm<TBrowseFolderDlg>(Owner));
    dialog->DialogText = Prompt;
    dialog->FolderName = Name;
    dialog->HelpContext = HelpContext;
    if (!dialog->Execute())
        return false;
    Name = dialog->FolderName;
    return true;
}

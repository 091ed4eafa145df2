/*
 * Disables the siblings of a page at each level up to its window, and enables those same widgets
 * again when the object goes.
 */
#include "testprog/frame/ExclusivePage.h"

TExclusivePage::TExclusivePage(QWidget* Page)
{
    for (QWidget* line = Page; line && !line->isWindow(); line = line->parentWidget()) {
        const QWidget* parent = line->parentWidget();
        if (!parent)
            break;
        // A sibling found disabled is not recorded, so the destructor leaves it disabled.
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != line && !sibling->isWindow() && sibling->isEnabled()) {
                sibling->setEnabled(false);
                FDisabled.append(sibling);
            }
    }
}

TExclusivePage::~TExclusivePage()
{
    for (const QPointer<QWidget>& widget : FDisabled)
        if (widget)
            widget->setEnabled(true);
}

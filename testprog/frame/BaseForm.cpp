/*
 * Switches a form's push buttons off and on again, using each button's Tag to remember which ones
 * it disabled itself. FFocusedControl carries the focus from the disabling call to the enabling
 * one.
 */
#include "testprog/frame/BaseForm.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Tag.h"

#include <QPushButton>

namespace {
constexpr int DisabledByForm = 1;
}

TBaseForm::TBaseForm(QWidget* AOwner, Qt::WindowFlags flags) : vcl::Form(AOwner, flags) {}

void TBaseForm::EnableButtons(bool Value)
{
    // Taken once: disabling the focused button moves Qt's focus to the next one.
    const QWidget* focused = window()->focusWidget();
    for (QPushButton* button : vcl::Buttons(this)) {
        if (!Value) {
            if (button == focused)
                FFocusedControl = button;
            // A repeated False call skips the buttons already disabled and keeps their marks.
            if (vcl::EnabledSelf(button)) {
                vcl::SetTag(button, DisabledByForm);
                button->setEnabled(false);
            }
        } else {
            if (vcl::Tag(button) == DisabledByForm) {
                vcl::SetTag(button, 0);
                button->setEnabled(true);
            }
            // Tested after the enabling above, since a disabled button cannot take the focus.
            if (button == FFocusedControl && vcl::CanFocus(button))
                button->setFocus();
        }
    }
}

#pragma once
// The choice pages' lists: entries 30 pixels high on a frameless list of a
// fixed size, in the middle column of a grid whose side columns stretch, so
// the list stays in the middle as the page resizes.

#include <QString>

#include <initializer_list>

class QGridLayout;
class QListWidget;
class QWidget;

// The page's grid: the controls go in column 1.
QGridLayout* NewCenteredGrid(QWidget* Page);
// The list "listBox", Rows entries high; a double click presses Next when
// NextOnDoubleClick.
QListWidget* NewChoiceList(QWidget* Page, int Width, int Rows, bool NextOnDoubleClick);
void AddChoice(QListWidget* List, const QString& Text);
void AddChoices(QListWidget* List, std::initializer_list<QString> Texts);

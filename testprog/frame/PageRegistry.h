#pragma once
// The groups of the main window and their pages, in the order they are
// listed. A group holds only the pages that exist in this program.

#include "testprog/frame/untPages.h"

#include <QString>

#include <vector>

struct TPageGroup {
    // The list caption as written (a message id unless Translated is false).
    QString Caption;
    bool Translated = true;
    std::vector<TPageClass> Pages;
};

std::vector<TPageGroup> PageRegistry();
